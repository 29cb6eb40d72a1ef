#pragma once
// Registry and folder lookups behind project references, COM type libraries
// and the detection of other vendors' tools. They only read the registry,
// never create keys, and answer "" when nothing is found.

#include <string>

#include "Registry.h"

// The 32-bit file registered for a type library version: under
// HKEY_CLASSES_ROOT\TypeLib\<GUID>\<major>.<minor>\<lcid>\win32, the version
// written in short hexadecimal first, then in decimal.
std::string FindTypLib(const std::string& GUID, int MajorVersion, int MinorVersion, int LCID);

// The global assembly cache: the "CacheLocation" of the Fusion key as it is
// stored, else <Windows folder>/assembly/GAC/ when that folder exists.
std::string GetGACFolder();

// The folder a project reference's assembly-folder key stands for (only the
// part after its last backslash counts).
std::string FindAssemblyKeyFolder(const std::string& AssemblyKey);

// The first subkey of RootKey\KeyPath whose name contains SearchText
// (ignoring case), read as a path: installers store "|" for each delimiter.
std::string FindAssemblyPath(const std::string& SearchText, HKEY RootKey, const std::string& KeyPath);

// The string value Name of Root\Key ("" when it is missing or not a string);
// false, leaving Value alone, when the key does not open.
bool ReadKeyValue(HKEY Root, const std::string& Key, const std::string& Name, std::string& Value);

// Upper-case hexadecimal without leading zeros ("0" for zero): 1033 -> "409".
std::string ShortHex(int Value);

// The stand-in for the Windows folder: the WINDIR environment variable
// ("windir" too), "" when unset.
std::string GetWindowsFolder();
