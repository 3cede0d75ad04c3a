#include "player/CheckPrevious.h"

#include "common/OrvUtil3.h"
#include "platform/HandOverChannel.h"
#include "platform/RuntimeFolder.h"
#include "platform/SharedBlock.h"

#include <QRegularExpression>

#include <cerrno>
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

bool CheckPreviousInstance(int32_t handle, int32_t maxCount, const std::string& programPath,
                           const QStringList& arguments)
{
    MappingName = InstanceMappingName(programPath);
    ProgramPath = programPath;
    const std::string folder = platform::runtimeFolder();
    if (folder.empty())
        throw std::system_error(EACCES, std::generic_category(), "no private runtime folder");
    bool createdNow = false;
    if (!Block.open(folder + "/" + platform::boundedFileName(MappingName) + ".instance", createdNow))
        throw std::system_error(errno, std::generic_category(), "cannot create the instance block");

    platform::InstanceInfo* info = Block.info();
    if (createdNow || maxCount > info->RunCounter) {
        info->PreviousHandle = handle;
        info->RunCounter = createdNow ? 1 : info->RunCounter + 1;
        CountedInstance = true;
        Block.releaseUpdateLock();
        return false;
    }
    Block.releaseUpdateLock();

    // The running copy takes the arguments, then restores and raises itself.
    const std::string socketPath = platform::handOverSocketPath(programPath);
    SendCommandLine(socketPath, arguments);
    uint32_t reply = 0;
    platform::sendHandOver(socketPath, platform::HandOverKind::Activate, TAG_COPYDATA, {}, reply);
    Block.close();
    return true;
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
