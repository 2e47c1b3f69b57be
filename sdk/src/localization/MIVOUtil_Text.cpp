// MIVOUtil's call that sets texts in their language: it stands with the localisation it
// reads, so that the util's own file needs nothing above it.
#include <mivo/MIVOUtil.h>

#include <mivo/MIVOLocalization.h>

namespace Mivo {

void MIVOUtil::setString(const TextIdMap* stringList) {
    if (stringList == nullptr) return;
    for (const auto& [element, id] : *stringList) {
        const std::string text = MIVOLocalization::getString(id);
        if (element != nullptr) element->setText(text);
    }
}

}  // namespace Mivo
