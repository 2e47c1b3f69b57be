#include "host/MIVOHostCalls.h"
#include <mivo/MIVOManager.h>
#include "manager/ManagerState.h"
#include <mivo/MIVOUtil.h>

namespace Mivo {

using namespace manager;

void MIVOManager::shareString(const std::optional<std::string>& shareSubject,
                              const std::optional<std::string>& shareBody) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "shareString subject " + shareSubject.value_or("") + " body " + shareBody.value_or(""));
    MIVOHostCalls::shareString(AJClass(), shareSubject, shareBody);
}

void MIVOManager::mailString(const std::optional<std::string>& address, const std::optional<std::string>& subject,
                             const std::optional<std::string>& body) {
    MIVOUtil::MIVOLog(MIVOUtil::LOG_TYPE_DEBUG, TAG,
                      "mailString subject " + subject.value_or("") + " body " + body.value_or(""));
    MIVOHostCalls::mailString(AJClass(), address, subject, body);
}

}  // namespace Mivo
