.assembly extern mscorlib {}
.assembly Hello {}
.method static void Main() cil managed
{
  .entrypoint
  ldstr "Hello from IL"
  call void [mscorlib]System.Console::WriteLine(string)
  ret
}
