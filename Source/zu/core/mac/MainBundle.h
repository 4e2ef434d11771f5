#pragma once
// The program's bundle: the folder of its resources and the values of its
// Info.plist. On this platform the folder is the one platform/sys/Bundle.h
// names, and Info.plist is an optional XML property list in it (the Mac's
// format: a top-level dict of key elements, each followed by its value).
#include <string>

namespace zu::core {

// Makes the resources folder the working directory; false (nothing changed)
// when it cannot be entered. The working directory itself needs no change.
bool EnterMainBundleResourcesFolder();

// The text of the value that follows the key in Info.plist's top-level dict
// (a string, integer or real; "true" or "false" for a boolean); empty when
// there is no Info.plist, no such key or a value of another kind.
std::string GetMainBundleInfoValue(const std::string& key);

// The bundle identifier (CFBundleIdentifier); empty when none is given.
std::string GetMainBundleIdentifier();

} // namespace zu::core
