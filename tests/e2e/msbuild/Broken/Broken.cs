public class Broken {
  public int Value() { int unused; return Missing; }
}
