#include "Imapi2Config.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

#include "Imapi2Device.h"
#include "RtlException.h"

namespace {

struct TConfigState {
  std::mutex Lock;
  std::vector<TPseudoDrive> PseudoDrives;
  std::vector<TDriveMapping> Mappings;
  std::shared_ptr<IImapiRecorderProvider> Provider;
};

TConfigState& State() {
  static TConfigState Instance;
  return Instance;
}

bool LetterTaken(const TConfigState& S, char Letter) {
  return std::any_of(S.PseudoDrives.begin(), S.PseudoDrives.end(),
                     [Letter](const TPseudoDrive& D) { return D.DriveLetter == Letter; }) ||
         std::any_of(S.Mappings.begin(), S.Mappings.end(),
                     [Letter](const TDriveMapping& M) { return M.DriveLetter == Letter; });
}

}  // namespace

char Imapi2Config::ParseDriveLetter(const std::string& DriveLetter) {
  const bool Shape = (DriveLetter.size() == 1) || (DriveLetter.size() == 2 && DriveLetter[1] == ':') ||
                     (DriveLetter.size() == 3 && DriveLetter[1] == ':' && DriveLetter[2] == '\\');
  if (!Shape || !std::isalpha(static_cast<unsigned char>(DriveLetter[0])))
    throw EArgumentException("Invalid drive letter \"" + DriveLetter + "\": expected a letter such as X or X:\\");
  return static_cast<char>(std::toupper(static_cast<unsigned char>(DriveLetter[0])));
}

std::string Imapi2Config::VolumePath(char DriveLetter) { return std::string(1, DriveLetter) + ":\\"; }

void Imapi2Config::AddPseudoDrive(const std::string& DriveLetter, const std::string& Target,
                                  const std::string& ProductId) {
  const char Letter = ParseDriveLetter(DriveLetter);
  std::string Path = Target.rfind("stdio:", 0) == 0 ? Target.substr(6) : Target;
  if (Path.empty() || Path.front() != '/')
    throw EArgumentException("Invalid pseudo drive target \"" + Target +
                             "\": expected stdio: followed by an absolute path");
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  if (LetterTaken(S, Letter))
    throw EArgumentException("Drive letter " + VolumePath(Letter) + " is already in use");
  for (const TPseudoDrive& D : S.PseudoDrives) {
    if (D.Target == "stdio:" + Path)
      throw EArgumentException("The target " + D.Target + " is already pseudo drive " + VolumePath(D.DriveLetter));
  }
  S.PseudoDrives.push_back(TPseudoDrive{Letter, "stdio:" + Path, ProductId});
}

void Imapi2Config::RemovePseudoDrive(const std::string& DriveLetter) {
  const char Letter = ParseDriveLetter(DriveLetter);
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  std::erase_if(S.PseudoDrives, [Letter](const TPseudoDrive& D) { return D.DriveLetter == Letter; });
}

void Imapi2Config::ClearPseudoDrives() {
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  S.PseudoDrives.clear();
}

std::vector<TPseudoDrive> Imapi2Config::PseudoDrives() {
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  return S.PseudoDrives;
}

void Imapi2Config::MapDrive(const std::string& DriveLetter, const std::string& DeviceAddress) {
  const char Letter = ParseDriveLetter(DriveLetter);
  if (DeviceAddress.empty()) throw EArgumentException("A device address is required to map drive " + DriveLetter);
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  if (LetterTaken(S, Letter))
    throw EArgumentException("Drive letter " + VolumePath(Letter) + " is already in use");
  S.Mappings.push_back(TDriveMapping{Letter, DeviceAddress});
}

std::vector<TDriveMapping> Imapi2Config::DriveMappings() {
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  return S.Mappings;
}

void Imapi2Config::SetRecorderProvider(std::shared_ptr<IImapiRecorderProvider> Provider) {
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  S.Provider = std::move(Provider);
}

void Imapi2Config::ResetRecorderProvider() { SetRecorderProvider(nullptr); }

std::shared_ptr<IImapiRecorderProvider> Imapi2Config::CustomRecorderProvider() {
  TConfigState& S = State();
  std::lock_guard Guard(S.Lock);
  return S.Provider;
}
