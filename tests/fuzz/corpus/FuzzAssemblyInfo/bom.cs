[assembly: AssemblyVersion("1.0")]
café
