// Entry point: the real terminal, the DOS machine over the host, and the program on them.
int main() { return 0; }
