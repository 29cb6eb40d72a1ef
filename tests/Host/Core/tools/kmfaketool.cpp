// kmfaketool: a stand-in for external tools in tests. It runs a small script
// of commands, in order, then exits with 0 (or the code of "exit:").
//
// The script comes from the environment variable KMFAKETOOL_SCRIPT when it
// is set; every argument is then a tool argument (so the tool can stand in
// for any program and still report what it was given). Otherwise the
// arguments before "--" are the commands and those after it the tool
// arguments.
//
// In KMFAKETOOL_SCRIPT commands are separated by ';'. Texts understand
// \n \r \t \\ \; and \xHH.
//
//   out:TEXT        write TEXT to stdout (one write)
//   err:TEXT        write TEXT to stderr (one write)
//   outfill:N       write N bytes of the fill pattern to stdout
//   errfill:N       the same on stderr
//   mixfill:N       N bytes of the pattern to each stream, in alternating 4 KiB writes
//   args            print the tool arguments, one per line
//   argsfile:PATH   write the tool arguments to PATH, one per line
//   cwd             print the working folder
//   env:NAME        print the value of NAME (an empty line when unset)
//   fds             print "N target" for each open descriptor
//   ignoreterm      ignore SIGTERM from now on
//   sleep:MS        sleep MS milliseconds
//   signal:N        raise signal N
//   exit:CODE       exit now with CODE
//
// The fill pattern is the 64 bytes "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+\n"
// repeated; byte i of all the fills of a stream is Pattern[i % 64].

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const char Pattern[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+\n";
constexpr size_t PatternSize = sizeof Pattern - 1;

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "kmfaketool: %s\n", Message.c_str());
  std::exit(99);
}

void WriteAll(int Fd, const char* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t Count = write(Fd, Data, Size);
    if (Count < 0) {
      if (errno == EINTR) continue;
      std::exit(98);
    }
    Data += Count;
    Size -= static_cast<size_t>(Count);
  }
}

void WriteAll(int Fd, const std::string& Text) { WriteAll(Fd, Text.data(), Text.size()); }

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  Fail(std::string("bad hex digit: ") + C);
}

std::string Unescape(const std::string& Text) {
  std::string Result;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\\' || I + 1 == Text.size()) {
      Result += Text[I];
      continue;
    }
    const char C = Text[++I];
    switch (C) {
      case 'n': Result += '\n'; break;
      case 'r': Result += '\r'; break;
      case 't': Result += '\t'; break;
      case 'x':
        if (I + 2 >= Text.size()) Fail("short \\x escape");
        Result += static_cast<char>(HexDigit(Text[I + 1]) * 16 + HexDigit(Text[I + 2]));
        I += 2;
        break;
      default: Result += C; break;
    }
  }
  return Result;
}

// Splits at ';' not preceded by a backslash; escapes stay for Unescape.
std::vector<std::string> SplitScript(const std::string& Script) {
  std::vector<std::string> Commands;
  std::string Current;
  for (size_t I = 0; I < Script.size(); ++I) {
    if (Script[I] == '\\' && I + 1 < Script.size()) {
      Current += Script[I];
      Current += Script[++I];
    } else if (Script[I] == ';') {
      Commands.push_back(Current);
      Current.clear();
    } else {
      Current += Script[I];
    }
  }
  if (!Current.empty()) Commands.push_back(Current);
  return Commands;
}

long long Number(const std::string& Text) {
  char* End = nullptr;
  errno = 0;
  const long long Value = std::strtoll(Text.c_str(), &End, 10);
  if (Text.empty() || *End != '\0' || errno != 0) Fail("not a number: " + Text);
  return Value;
}

// Continues the fill pattern of a stream where its last fill stopped.
void Fill(int Fd, long long Count) {
  constexpr long long MaxWrite = 64 * 1024;
  static std::string Block;
  static long long Written[3] = {0, 0, 0};
  while (Block.size() < 64 * 1024 + PatternSize) Block += Pattern;
  while (Count > 0) {
    const size_t Start = static_cast<size_t>(Written[Fd] % static_cast<long long>(PatternSize));
    const size_t Size = static_cast<size_t>(std::min(Count, MaxWrite));
    WriteAll(Fd, Block.data() + Start, Size);
    Written[Fd] += static_cast<long long>(Size);
    Count -= static_cast<long long>(Size);
  }
}

void MixFill(long long Count) {
  constexpr long long Step = 4096;
  for (long long Done = 0; Done < Count; Done += Step) {
    Fill(STDOUT_FILENO, std::min(Step, Count - Done));
    Fill(STDERR_FILENO, std::min(Step, Count - Done));
  }
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const auto& Line : Lines) Text += Line + "\n";
  return Text;
}

std::string DescriptorList() {
  std::string Text;
  DIR* Dir = opendir("/proc/self/fd");
  if (!Dir) Fail("cannot list /proc/self/fd");
  const int Own = dirfd(Dir);
  while (const dirent* Entry = readdir(Dir)) {
    if (Entry->d_name[0] == '.') continue;
    const int Fd = std::atoi(Entry->d_name);
    if (Fd == Own) continue;
    char Target[PATH_MAX] = {};
    const std::string Link = std::string("/proc/self/fd/") + Entry->d_name;
    const ssize_t Size = readlink(Link.c_str(), Target, sizeof Target - 1);
    Text += std::to_string(Fd) + " " + std::string(Target, Size > 0 ? static_cast<size_t>(Size) : 0) + "\n";
  }
  closedir(Dir);
  return Text;
}

void RunCommand(const std::string& Command, const std::vector<std::string>& ToolArguments) {
  const size_t Colon = Command.find(':');
  const std::string Name = Command.substr(0, Colon);
  const std::string Argument = Colon == std::string::npos ? std::string() : Command.substr(Colon + 1);
  if (Name == "out") {
    WriteAll(STDOUT_FILENO, Unescape(Argument));
  } else if (Name == "err") {
    WriteAll(STDERR_FILENO, Unescape(Argument));
  } else if (Name == "outfill") {
    Fill(STDOUT_FILENO, Number(Argument));
  } else if (Name == "errfill") {
    Fill(STDERR_FILENO, Number(Argument));
  } else if (Name == "mixfill") {
    MixFill(Number(Argument));
  } else if (Name == "args") {
    WriteAll(STDOUT_FILENO, JoinLines(ToolArguments));
  } else if (Name == "argsfile") {
    std::ofstream File(Unescape(Argument), std::ios::binary | std::ios::trunc);
    File << JoinLines(ToolArguments);
    if (!File.flush()) Fail("cannot write " + Argument);
  } else if (Name == "cwd") {
    char Buffer[PATH_MAX];
    if (!getcwd(Buffer, sizeof Buffer)) Fail("getcwd failed");
    WriteAll(STDOUT_FILENO, std::string(Buffer) + "\n");
  } else if (Name == "env") {
    const char* Value = std::getenv(Argument.c_str());
    WriteAll(STDOUT_FILENO, std::string(Value ? Value : "") + "\n");
  } else if (Name == "fds") {
    WriteAll(STDOUT_FILENO, DescriptorList());
  } else if (Name == "ignoreterm") {
    signal(SIGTERM, SIG_IGN);
  } else if (Name == "sleep") {
    std::this_thread::sleep_for(std::chrono::milliseconds(Number(Argument)));
  } else if (Name == "signal") {
    raise(static_cast<int>(Number(Argument)));
  } else if (Name == "exit") {
    std::exit(static_cast<int>(Number(Argument)));
  } else {
    Fail("unknown command: " + Command);
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  std::vector<std::string> Commands;
  std::vector<std::string> ToolArguments;
  if (const char* Script = std::getenv("KMFAKETOOL_SCRIPT")) {
    Commands = SplitScript(Script);
    ToolArguments.assign(Argv + 1, Argv + Argc);
  } else {
    bool AfterSeparator = false;
    for (int I = 1; I < Argc; ++I) {
      const std::string Argument = Argv[I];
      if (!AfterSeparator && Argument == "--")
        AfterSeparator = true;
      else
        (AfterSeparator ? ToolArguments : Commands).push_back(Argument);
    }
  }
  for (const auto& Command : Commands) RunCommand(Command, ToolArguments);
  return 0;
}
