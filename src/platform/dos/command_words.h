// The words of a child's command line as the host receives them: DOS paths of existing
// entries become host paths, everything else becomes host text unchanged in meaning.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_impl.h"

namespace dos {

// 'text' with every ' written as '\'' : one literal word for a POSIX shell.
std::string shell_quote(const std::string& text);

// A line for "sh -c": words (split at blanks and tabs, which stay as they were) that are
// DOS paths of existing entries become quoted host paths; a bare name where the shell
// expects a command, and a word that already names a host entry as typed, stay as typed.
// The stretches in names are file names the program put into the line: each reaches the
// shell as one literal (its host path where it names an existing entry by itself), also
// inside a longer word or typed quotes, and never ends or starts a word. Nothing when a name
// stands where the shell's quoting cannot be followed (after a command substitution, a
// backquote or a parameter in braces was opened): the line is refused.
std::optional<std::string> shell_line_for_host(Dos& dos, const std::string& line,
                                               const std::vector<NameSpan>& names = {});

// Arguments for a program started directly: the tail split at each blank (two blanks give
// an empty word), DOS paths of existing entries as host paths.
std::vector<std::string> arguments_for_host(Dos& dos, const std::string& tail);

// The host path of an existing DOS path, "" when the word is not one.
std::string host_path_of_word(Dos& dos, const std::string& word);

// CP932 text as UTF-8, or the bytes unchanged where they have no UTF-8 form.
std::string host_text(const std::string& cp932);

}  // namespace dos
