class Program {
  static int Main() {
    int unused;
    return 0;
  }
}
