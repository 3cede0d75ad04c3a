#pragma once
// One copy per program file: the first start registers itself in a block shared by all starts of
// the same file; a later start hands its arguments to that copy, brings it to the front and ends.

#include <QStringList>
#include <string>

// The block's name: the program's path with every "/" removed.
std::string InstanceMappingName(const std::string& programPath);

#include <chrono>

// How long a later start waits for the running copy to take its arguments.
inline constexpr std::chrono::seconds HandOverPatience{5};

enum class StartRole {
    First,         // go on: this copy is the running one now
    HandedOver,    // the running copy took the arguments; end with success
    NotDelivered,  // the running copy is there but did not take them (said on standard error); end with failure
};

// Registers this start, or hands its arguments to the running copy and brings that to the
// front. A running copy that is gone by then (or goes while this start waits) leaves the role
// of the first copy to this one. Throws std::system_error when the block cannot be created.
StartRole CheckPreviousInstance(int32_t handle, int32_t maxCount, const std::string& programPath,
                                const QStringList& arguments);

// The arguments with every relative path made absolute from `currentFolder`, so the running copy,
// whose own folder may be another, finds the same files. Addresses ("scheme://...") and empty
// arguments stay as they are.
QStringList AbsoluteArguments(const QStringList& arguments, const QString& currentFolder);

// Gives this copy's registration back; once, after the last window is gone.
void ReleasePreviousInstance();

// Registered copies as the block counts them now (tests and diagnostics).
int32_t CurrentRunCounter();
