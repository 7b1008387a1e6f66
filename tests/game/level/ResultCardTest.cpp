// The result cards tell the run: after a real run the card shown carries that run's arrivals against
// the end target's health, and a bar filled by their ratio; the button is still the card's only one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/targets/BulletDestinationTrigger.h"
#include "tests/game/support/GameSession.h"
#include "tests/game/support/SteadyLevels.h"

namespace {

struct Card {
    std::string arrived, needed;
    float bar = -1;
    int buttons = 0;
};

Card Read(ResultPanel* panel) {
    engine::Object* card = panel->gameObject().FindChild("Card");
    EXPECT_NE(card, nullptr);
    if (!card) return {};
    auto text = [&](const char* name) { return card->FindChild(name)->GetComponent<engine::Text>()->text; };
    std::vector<engine::Button*> buttons;
    panel->gameObject().GetComponentsInChildren(buttons);
    return {text("Arrived"), text("Needed"), card->FindChild("Track")->FindChild("Fill")->GetComponent<engine::Image>()->fillAmount,
            static_cast<int>(buttons.size())};
}

}  // namespace

TEST(ResultCard, ShowsTheArrivalsAgainstTheHealthOfTheRunJustPlayed) {
    // Level 1 brings every shot through a x2 gate to the destination with a steady press; level 2 (a x3
    // gate) more. A stack of the gun's shots falls to both; one more than level 1 brings stands.
    const int arrivals = test::SteadyLevelOneArrivals();
    struct Case {
        int health;
        const char* result;
    };
    for (Case c : {Case{test::ShippedShots(), "victory"}, Case{arrivals + 1, "lose"}}) {
        SCOPED_TRACE(c.health);
        test::GameSession g(test::SteadyPressLevels(test::Health(c.health)));
        ASSERT_EQ(g.PlayRunHolding(), c.result);
        bool win = std::string(c.result) == "victory";
        Card card = Read(win ? Managers::UI->victoryPanel() : Managers::UI->losePanel());
        int arrived = g.Events("decision").back()["count"];
        EXPECT_EQ(arrived, arrivals);
        EXPECT_EQ(card.arrived, std::to_string(arrivals));
        EXPECT_EQ(card.needed, std::to_string(c.health));
        EXPECT_FLOAT_EQ(card.bar, win ? 1.0f : static_cast<float>(arrivals) / static_cast<float>(c.health));
        EXPECT_EQ(card.buttons, 1);

        // The next card is written from the next run, not left from this one.
        g.ClickPanelButton();
        ASSERT_EQ(g.PlayRunHolding(), win ? "victory" : "lose");
        int next = g.Events("decision").back()["count"];
        if (win) {
            EXPECT_GT(next, arrivals) << "level 2 brings more";
        }
        Card again = Read(win ? Managers::UI->victoryPanel() : Managers::UI->losePanel());
        EXPECT_EQ(again.arrived, std::to_string(next));
        EXPECT_EQ(again.needed, std::to_string(c.health));
    }
}
