// A whole level run of the shipped game, headless: the steady press, the decision inside the last kill,
// the result panel and the button that starts the next run.
#include <gtest/gtest.h>

#include "game/level/LevelManager.h"
#include "tests/game/support/GameSession.h"

TEST(LevelRun, Explore) {
    test::GameSession g;
    std::string r = g.PlayRunHolding();
    for (auto& e : g.events) if (e["event"] != "sound" && e["event"] != "kill" && e["event"] != "shot") std::cout << e.dump() << "\n";
    g.ClickPanelButton();
    size_t from = g.events.size();
    std::string r2 = g.PlayRunHolding();
    std::cout << "run2 " << r2 << " arrivals=" << g.Count("arrival", from) << " kills=" << g.Count("kill", from) << " " << g.Events("level_loaded").back().dump() << "\n";
    std::cout << r << " kills=" << g.Count("kill") << " shots=" << g.Count("shot") << " arrivals=" << g.Count("arrival") << "\n";
}
