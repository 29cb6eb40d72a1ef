class Program {
  static void Main(string[] Args) {
    System.Console.WriteLine(Demo.Greeter.Greet(Args.Length > 0 ? Args[0] : "world"));
  }
}
