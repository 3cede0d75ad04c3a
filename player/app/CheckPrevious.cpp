#include "player/app/CheckPrevious.h"

#include "common/OrvUtil3.h"
#include "platform/HandOverChannel.h"
#include "platform/RuntimeFolder.h"
#include "platform/SharedBlock.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <system_error>

namespace {

std::string MappingName;
std::string ProgramPath;
platform::SharedBlock Block;
bool CountedInstance = false;

}  // namespace

std::string InstanceMappingName(const std::string& programPath)
{
    std::string name;
    name.reserve(programPath.size());
    for (char c : programPath)
        if (c != '/')
            name += c;
    return name;
}

QStringList AbsoluteArguments(const QStringList& arguments, const QString& currentFolder)
{
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    QStringList absolute;
    absolute.reserve(arguments.size());
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('/')) || address.match(argument).hasMatch() ||
            currentFolder.isEmpty())
            absolute << argument;
        else if (currentFolder.endsWith(QLatin1Char('/')))
            absolute << currentFolder + argument;
        else
            absolute << currentFolder + QLatin1Char('/') + argument;
    }
    return absolute;
}

namespace {

// Opens the block and counts this copy in when there is room; true when it did.
bool RegisterInstance(const std::string& path, int32_t handle, int32_t maxCount)
{
    bool createdNow = false;
    if (!Block.open(path, createdNow))
        throw std::system_error(errno, std::generic_category(), "cannot create the instance block");
    platform::InstanceInfo* info = Block.info();
    if (createdNow || maxCount > info->RunCounter) {
        info->PreviousHandle = handle;
        info->RunCounter = createdNow ? 1 : info->RunCounter + 1;
        CountedInstance = true;
        Block.releaseUpdateLock();
        return true;
    }
    Block.releaseUpdateLock();
    return false;
}

}  // namespace

StartRole CheckPreviousInstance(int32_t handle, int32_t maxCount, const std::string& programPath,
                                const QStringList& arguments)
{
    MappingName = InstanceMappingName(programPath);
    ProgramPath = programPath;
    const std::string folder = platform::runtimeFolder();
    if (folder.empty())
        throw std::system_error(EACCES, std::generic_category(), "no private runtime folder");
    const std::string blockPath = folder + "/" + platform::boundedFileName(MappingName) + ".instance";
    if (RegisterInstance(blockPath, handle, maxCount))
        return StartRole::First;

    // The running copy takes the arguments, then restores and raises itself. One that is still
    // starting does not listen yet, so a refused connection is tried again until the deadline.
    const std::string socketPath = platform::handOverSocketPath(programPath);
    const auto deadline = std::chrono::steady_clock::now() + HandOverPatience;
    for (;;) {
        bool taken = false;
        const platform::HandOverResult result = SendCommandLine(socketPath, arguments, deadline, taken);
        if (taken) {
            uint32_t reply = 0;
            platform::sendHandOver(socketPath, platform::HandOverKind::Activate, TAG_COPYDATA, {}, reply, deadline);
            Block.close();
            return StartRole::HandedOver;
        }
        const bool mayComeUp = result == platform::HandOverResult::NobodyListens || result == platform::HandOverResult::Dropped;
        if (mayComeUp && std::chrono::steady_clock::now() < deadline) {
            // A copy that is gone has given the block up: this start becomes the running copy.
            Block.close();
            if (RegisterInstance(blockPath, handle, maxCount))
                return StartRole::First;
            ::usleep(50000);
            continue;
        }
        std::fprintf(stderr, "tavrino: the files were not handed to the running copy: %s\n",
                     result == platform::HandOverResult::Answered ? "it refused them" : platform::describe(result));
        Block.close();
        return StartRole::NotDelivered;
    }
}

void ReleasePreviousInstance()
{
    if (CountedInstance && Block.isOpen() && Block.lockForUpdate()) {
        Block.info()->RunCounter -= 1;
        Block.releaseUpdateLock();
    }
    CountedInstance = false;
    Block.close();
    MappingName.clear();
}

int32_t CurrentRunCounter() { return Block.isOpen() ? Block.info()->RunCounter : 0; }
