#include "KMProjectCompilerAction.h"

#include <algorithm>

#include "RtlException.h"
#include "RtlStrings.h"

namespace ProjectCompiler {

using A = TKMProjectFileReader;

bool HasExtension(const std::string& FileName, const char* Ext) { return LowerCase(ExtractFileExt(FileName)) == Ext; }

void LoadOutputSettings(TKMManagedCompilerAction& Action, const TKMProjectFileReader& Reader,
                        const TXMLNode& Settings) {
  Action.FOutputFile = Reader.ProjectValue("AssemblyName", Settings);
  const std::string Type = A::GetAttributeValueString("OutputType", Settings);
  if (Type == "Library")
    Action.FTarget = TDotNetTarget::Lib;
  else if (Type == "Exe")
    Action.FTarget = TDotNetTarget::Exe;
  else if (Type == "Module")
    Action.FTarget = TDotNetTarget::Module;
  else if (Type == "WinExe")
    Action.FTarget = TDotNetTarget::WindowsExe;
}

void LoadSharedConfigOptions(TKMManagedCompilerAction& Action, const TKMProjectFileReader& Reader,
                             const TXMLNode& Config) {
  Action.FBaseAddress = Reader.ProjectValue("BaseAddress", Config);
  Action.FDefines = Reader.ProjectValue("DefineConstants", Config);
  Action.FDebug = A::GetAttributeValueBoolean("DebugSymbols", Config) ? TDotNetDebugOptions::DebugFull
                                                                       : TDotNetDebugOptions::DebugOff;
  Action.FSupressWarnings = Reader.ProjectValue("NoWarn", Config);
  Action.FOptimize = A::GetAttributeValueBoolean("Optimize", Config);
  Action.FWarnAsError = A::GetAttributeValueBoolean("TreatWarningsAsErrors", Config);
}

TDotNetWarningLevels WarningLevelOf(const std::string& Value) {
  if (Value.size() == 1 && Value[0] >= '1' && Value[0] <= '4')
    return static_cast<TDotNetWarningLevels>(Value[0] - '0');
  return TDotNetWarningLevels::WarnOff;
}

bool ReadSourceLines(const std::string& FileName, TStringList& Lines) {
  try {
    Lines.LoadFromFile(FileName);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string TabsToBlanks(std::string Text) {
  std::replace(Text.begin(), Text.end(), '\t', ' ');
  return Text;
}

std::string WordAfter(const std::string& Text, size_t Pos, const char* Stops) {
  const size_t Start = Text.find_first_not_of(' ', Pos);
  if (Start == std::string::npos) return {};
  const size_t End = Text.find_first_of(std::string(" ") + Stops, Start);
  return Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
}

bool DetectCSharpNameSpace(const std::string& SourceFile, const std::string& ClassMarker, std::string& Name) {
  Name.clear();
  TStringList Lines;
  if (!ReadSourceLines(SourceFile, Lines)) return false;
  bool HaveNameSpace = false;
  for (int I = 0; I < Lines.Count(); ++I) {
    const std::string Line = TabsToBlanks(Lines[I]);
    const std::string Trimmed = Trim(Line);
    if (StartsStr("//", Trimmed)) continue;
    if (!HaveNameSpace) {
      if (Trimmed.find("namespace") == std::string::npos) continue;
      // The word after the first one.
      const size_t Blank = Trimmed.find(' ');
      Name = Blank == std::string::npos ? std::string() : WordAfter(Trimmed, Blank);
      HaveNameSpace = true;
      continue;
    }
    const size_t Pos = LowerCase(Line).find(ClassMarker);
    if (Pos == std::string::npos) continue;
    Name += "." + WordAfter(Line, Pos + ClassMarker.size(), ":");
    return true;
  }
  return false;
}

} // namespace ProjectCompiler
