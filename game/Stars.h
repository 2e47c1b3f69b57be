#pragma once

#include <string>

#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/ui/Widget.h>

namespace game {

class TreeWater;

// A level's stars: one for the win (80 drops), two and three for more drops drunk by the
// time the water is done, at thresholds the level's scene sets on its tree (a near-best aim
// for three). The best a player reached on each level is kept in the settings store under
// "stars_level<n>", a key of its own beside the stored level.
class Stars {
public:
    static constexpr int kMost = 3;
    // 0 for fewer drops than win, else 1 to 3.
    static int forDrops(int drunk, int twoStars, int threeStars);
    static std::string key(int level) { return "stars_level" + std::to_string(level); }
    // The best stored for the level, 0 when none (or what is stored is not 0 to 3).
    static int best(int level);
    // Stores `stars` for the level when it beats the best so far.
    static void record(int level, int stars);
};

// Three stars in a row, drawn in its rectangle: earned ones gold, the others pale. With
// "tree" it shows the level's win: nothing until the tree's celebration starts (after the
// level-end ad), then each star the drops have earned fills in turn, and one more fills as
// soon as the tree drinks on to its threshold. Without, it shows "stars" (a Levels tile sets
// it from the best stored).
//
// Scene settings: "tree" (an object with TreeWater, optional), "stars" (0 to 3).
class StarRow : public Mivo::platform::ui::Widget {
public:
    static constexpr double kFillSeconds = 0.35;

    Mivo::platform::scene::Handle<TreeWater> tree;
    int stars = 0;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void update() override;

    // Stars shown filled (or filling) now.
    int shown() const { return m_shown; }
    // 0 to 1: how far star `i` (0-based) has filled.
    float fill(int i) const;

protected:
    void drawIn(Mivo::platform::scene::Canvas& canvas, const Mivo::platform::scene::RectF& rect, float scale) override;

private:
    int m_shown = 0;
    double m_fillFor[Stars::kMost]{};  // seconds since each star began to fill
    bool m_started[Stars::kMost]{};
    double m_nextAt = 0;         // seconds until the next earned star may start
};

}  // namespace game
