#pragma once
// One copy per program file: the first start registers itself in a block shared by all starts of
// the same file; a later start hands its arguments to that copy, brings it to the front and ends.

#include <QStringList>
#include <string>

// The block's name: the program's path with every "/" removed.
std::string InstanceMappingName(const std::string& programPath);

// True: this copy must end now (it handed over, or the block could not be opened). False: go on.
// Throws std::system_error when the block cannot be created.
bool CheckPreviousInstance(int32_t handle, int32_t maxCount, const std::string& programPath,
                           const QStringList& arguments);

// The arguments with every relative path made absolute from `currentFolder`, so the running copy,
// whose own folder may be another, finds the same files. Addresses ("scheme://...") and empty
// arguments stay as they are.
QStringList AbsoluteArguments(const QStringList& arguments, const QString& currentFolder);

// Gives this copy's registration back; once, after the last window is gone.
void ReleasePreviousInstance();

// Registered copies as the block counts them now (tests and diagnostics).
int32_t CurrentRunCounter();
