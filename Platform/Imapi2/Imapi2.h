#pragma once
// The disc-mastering layer: recording (MsftDiscMaster2, MsftDiscRecorder2,
// MsftDiscFormat2Data, MsftDiscFormat2Erase), file-system imaging
// (MsftFileSystemImage and its items, IBootOptions, IFileSystemImageResult),
// streams, settings, and the scripted recorder for tests.

#include "Imapi2Config.h"
#include "Imapi2Device.h"
#include "Imapi2Disc.h"
#include "Imapi2FileSystem.h"
#include "Imapi2Scripted.h"
#include "Imapi2Stream.h"
#include "Imapi2Types.h"
