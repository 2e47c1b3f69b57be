#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mivo/platform/scene/Component.h>
#include <mivo/platform/scene/Handle.h>
#include <mivo/platform/scene/SceneObject.h>
#include <mivo/platform/scene/Vector.h>
#include <mivo/platform/ui/Text.h>
#include <mivo/advertisement/AdvertListener.h>

namespace game {

// The level's hint, for a rewarded video. Its button shows the "gethint_rv" placement
// through the SDK's facade, with a listener of its own (the ad bridge keeps its own for its
// preloads). When the reward arrives the hint shows: every turning platform's outline at
// the angle that holding for `winningHold` seconds gives it, drawn faintly over the level.
// A video closed early brings no reward and so no hint; either way the next video loads as
// this one ends. A hint watched stays for its level until the level is won, through restarts
// and visits to the menu: the settings store keeps it under "hint_level<n>". Without a video ready the button says so ("noad") for a moment and does
// nothing else.
//
// Scene settings: "winningHold" (seconds of holding from the level's start that win it, a
// level table value the solver checks), "label" (the button's Text; default its child
// "Label"), "order" (draw order of the outlines in the world pass).
class HintButton : public Mivo::platform::scene::Component {
public:
    static inline const std::string PLACEMENT = "gethint_rv";
    static constexpr double kNoAdSeconds = 2.0;

    // Hears the hint's rewarded video: the reward shows the hint; the video's end (watched or
    // not) asks for the next one, so the button has one ready again.
    class RewardListener final : public Mivo::advertisement::AdvertListener {
    public:
        explicit RewardListener(Mivo::platform::scene::Handle<HintButton> button) : m_button(std::move(button)) {}
        void onAdLoaded(int, const std::string&) override {}
        void onAdShowed(int, const std::string&) override {}
        void onAdClicked(int, const std::string&) override {}
        void onAdRewarded(int type, const std::string& position) override;
        void onAdError(int, const std::string&, const std::optional<std::string>&) override {}
        void onAdFinished(int type, const std::string& position) override;

    private:
        Mivo::platform::scene::Handle<HintButton> m_button;
    };

    float winningHold = 0;
    Mivo::platform::scene::Handle<Mivo::platform::ui::Text> label;

    void configure(Mivo::platform::scene::ComponentSettings& settings) override;
    void awake() override;
    void start() override;
    void update() override;
    Mivo::platform::scene::DrawPass drawPass() const override { return Mivo::platform::scene::DrawPass::World; }
    float drawOrder() const override { return m_order; }
    void draw(Mivo::platform::scene::DrawContext& context) override;

    // The button's call.
    void ShowHint();
    // The reward arrived: the hint shows.
    void rewarded();
    // The video ended: the next one loads.
    void finished();

    bool hintShown() const { return m_hintShown; }
    // The settings key that keeps level `level`'s hint until the level is won.
    static std::string keptKey(int level);
    // Each turning platform's outline at the winning angle, in world units.
    const std::vector<std::vector<Mivo::platform::scene::Vec2>>& outlines() const { return m_outlines; }

private:
    struct Plank {
        Mivo::platform::scene::ObjectHandle object;
        float startRotation = 0;
        float speed = 0;
    };
    void showLabel(const std::string& id);

    float m_order = 3.5f;
    std::shared_ptr<RewardListener> m_listener;
    std::vector<Plank> m_planks;
    std::vector<std::vector<Mivo::platform::scene::Vec2>> m_outlines;
    bool m_hintShown = false;
    bool m_forgotten = false;
    int m_level = 0;
    double m_noAdLeft = 0;
};

}  // namespace game
