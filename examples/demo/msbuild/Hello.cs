class Hello {
  static void Main() {
    System.Console.WriteLine("Hello from a project built by kmhost's MSBuild action");
  }
}
