#pragma once

// Status of a log line.
enum TStatusTag : int { stInformation = 0, stSuccess = 1, stWarning = 2, stError = 3 };

// How a .NET tool is found for a framework entry.
enum TKMDotNetToolType : int {
  dttPlain = 0,                  // the bare tool name
  dttFramework = 1,              // the framework folder
  dttSDK = 2,                    // the SDK folder
  dttFrameworkWithSDKFallback = 3
};

enum TKMDotNetArchitectureVer : int { dav32Bit = 0, dav64Bit = 1 };

// Where the runner goes after a container action ran.
enum TKMNextActionSource : int {
  nasNextSibling = 0,
  nasChildren = 1,
  nasParent = 2,
  nasSkipChildren = 3
};
