// One listing on the headless back end, cut into the pieces whose instruction counts the
// comparison takes with callgrind (--toggle-collect names one probe_ function per run): the
// first reading of a directory on a fresh machine, one page move drawn into VRAM, and the
// renderer's bytes for that page move. Instruction counts do not wander with the machine's
// load, so a change in them is a change in the code.
//
//   kavri_callgrind_probe ROOT DIR    lists A:\DIR\ with A: mounted on the host directory ROOT
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "listing/cursor_marks.h"
#include "listing/directory_reader.h"
#include "listing/listing_display.h"
#include "listing/sort_orders.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_charset.h"
#include "support/program_fixture.h"

// Outside any namespace and never inlined, so that their names stay plain for callgrind.
[[gnu::noinline]] int probe_read_directory(kavri::Program& p, const std::string& dir) {
  std::string listing_path = dir + "*.*";
  return kavri::read_directory(p, dir, listing_path).last_index;
}

[[gnu::noinline]] void probe_draw_page(kavri::Program& p) {
  kavri::page_forward(p);
  kavri::draw_entry_details(p, p.view.cursor_index);
}

static size_t render(terminal::Renderer& renderer, const pc98::Machine& machine, std::string& out) {
  out.clear();
  renderer.frame(machine, pc98::TEXT_COLUMNS, pc98::TEXT_ROWS, out);
  return out.size();
}

[[gnu::noinline]] size_t probe_render_page(terminal::Renderer& renderer,
                                           const pc98::Machine& machine, std::string& out) {
  return render(renderer, machine, out);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ROOT DIR\n", argv[0]);
    return 2;
  }
  try {
    testing_support::ProgramFixture fixture;
    fixture.options.kavmount = std::string("A=") + argv[1];
    fixture.options.host_cwd = argv[1];
    fixture.host.set_patience(UINT64_MAX);
    kavri::Program& p = fixture.start();
    kavri::set_listing_mode(p);
    // The answer to the capacity message, should the directory hold more than the store.
    fixture.host.type(" ");
    const int last = probe_read_directory(p, std::string("A:\\") + argv[2] + "\\");
    p.view.last_page = static_cast<int16_t>(std::max(0, last) / p.view.entries_per_page);
    kavri::sort_entries(p);
    kavri::draw_page(p);
    kavri::draw_cursor_entry(p, 0);
    kavri::draw_entry_details(p, 0);

    terminal::Cp932 cp932;
    terminal::TerminalCharset utf8(cp932);
    terminal::Renderer renderer(utf8);
    std::string frame;
    const size_t first = render(renderer, fixture.machine, frame);
    probe_draw_page(p);
    const size_t page = probe_render_page(renderer, fixture.machine, frame);
    std::printf("entries %d, first frame %zu bytes, page move %zu bytes\n", last + 1, first, page);
    kavri::release_entries(p);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
