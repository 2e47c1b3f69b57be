#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <mivo/Export.h>

namespace Mivo::manager {
void release();
}

namespace Mivo {

// Display texts by id for the device's language, from the SDK's table
// "localizations/mivostring" and the game's "localizations/string". A static class.
class MIVO_EXPORT MIVOLocalization {
public:
    MIVOLocalization() = default;

    static constexpr int STRING_ENGLISH = 1;
    static constexpr int STRING_CHINESE = 2;
    static constexpr int STRING_DEFAULT = 1;

    // What a table may hold. Past a limit the rest is not read, with an error line: a
    // table's bytes after the last whole line within MAX_TABLE_BYTES, its rows after the
    // first MAX_TABLE_ROWS, a row's cells after the first MAX_ROW_CELLS; a cell longer
    // than MAX_CELL_BYTES is cut to that (at a character's start).
    static constexpr std::size_t MAX_TABLE_BYTES = 1024 * 1024;
    static constexpr std::size_t MAX_TABLE_ROWS = 10000;
    static constexpr std::size_t MAX_ROW_CELLS = 16;
    static constexpr std::size_t MAX_CELL_BYTES = 4096;

    // Never fails: falls back to the English text, then to the id itself.
    static std::string getString(const std::string& id);
    // The column in use, STRING_ENGLISH or STRING_CHINESE; reads the tables first when no
    // text was asked for yet, as getString does.
    static int currentLanguageIndex();

private:
    friend void manager::release();  // shutdown

    static void init();
    // `table` names the table in the warning about a line that is not valid UTF-8.
    static void parseStringData(const std::optional<std::string>& stringRes, const std::string& table = "table");
    static std::string getDefault(const std::string& id, const std::vector<std::string>& itemList);

    static inline const std::string TAG = "MIVOLocalization adver";
    static inline std::optional<std::map<std::string, std::vector<std::string>>> m_stringData;
    static inline int m_currentLanguageIndex = 1;
};

}  // namespace Mivo
