// Where the program keeps its settings files: the folder "settings" beside its executable. The
// settings store (app/settings.h) keeps them there, and the store's journal names them by it.
#pragma once

#include <string>

// The folder's path as the file system spells it: a folder name outside Windows-1251 must not
// turn into "?" on the way.
std::string SettingsFolder();
