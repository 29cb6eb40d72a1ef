#pragma once
// The real recorders: optical drives found by libburn and the stdio: pseudo
// drives configured in Imapi2Config, which write an image to a file.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Imapi2Device.h"

class TLibBurnRecorderProvider : public IImapiRecorderProvider {
public:
  static std::shared_ptr<TLibBurnRecorderProvider> Instance();

  // Real drives (scanned once per process, see Rescan) first, then the
  // pseudo drives of Imapi2Config, in its order.
  std::vector<std::shared_ptr<IImapiRecorderDevice>> Recorders() override;
  // Forgets the drives found so far; the next Recorders() scans again.
  void Rescan();

private:
  struct TScannedDrive;
  std::vector<TScannedDrive> ScanRealDrives();

  std::mutex FLock;
  bool FScanned = false;
  std::vector<std::shared_ptr<IImapiRecorderDevice>> FRealDrives;
  // Devices stay the same objects while their configuration holds, so that
  // exclusive access is shared by every recorder object of a drive.
  std::map<std::string, std::shared_ptr<IImapiRecorderDevice>> FPseudoDrives;
};
