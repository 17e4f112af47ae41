// escape-prove: proves by playing that the room can always still be won.
//
//   escape-prove [--content DIR]... [--threads N] [--walkthroughs DIR]
//
// From a new game it plays every move a player has (a tap on what the screen shows; a lock's
// answer once right and once wrong) in every state it reaches, breadth first, on the real
// runtime and scene, headless. It then shows that both endings can be reached, that an ending
// can still be reached from every state (else the shortest way into each such dead end), which
// stages, item views and rule rows play never reaches, and that every step of the shortest
// walkthroughs has a hint. It prints the shortest walkthrough to each ending as a headless
// script (and writes them to DIR/ending1.script and DIR/ending2.script with --walkthroughs).
// Exit 0 only when every check holds; the last line sums it up.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/content.h"
#include "room/register.h"
#include "room/rules.h"
#include "tools/prove/hint_check.h"
#include "tools/prove/room_player.h"

namespace {

using prove::Move;
using prove::StateKey;

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::uint32_t kEnding1 = UINT32_MAX - 1, kEnding2 = UINT32_MAX - 2;

struct Options {
    std::vector<std::string> content;
    unsigned threads = 4;
    std::string walkthroughs;
    bool progress = false;
};

// The states seen so far, each once: keys in discovery order, found again through an open
// table of their indexes.
class StateTable {
  public:
    StateTable() : slots_(1u << 16, kNone) {}
    const StateKey& key(std::uint32_t i) const { return keys_[i]; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(keys_.size()); }
    // The state's index, and whether it is new.
    std::pair<std::uint32_t, bool> insert(const StateKey& key) {
        if (keys_.size() * 2 >= slots_.size()) grow();
        std::size_t s = slotOf(key);
        if (slots_[s] != kNone) return {slots_[s], false};
        slots_[s] = size();
        keys_.push_back(key);
        return {slots_[s], true};
    }

  private:
    std::size_t slotOf(const StateKey& key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = prove::hashOf(key) & mask;; s = (s + 1) & mask)
            if (slots_[s] == kNone || keys_[slots_[s]] == key) return s;
    }
    void grow() {
        slots_.assign(slots_.size() * 2, kNone);
        for (std::uint32_t i = 0; i < keys_.size(); ++i)
            slots_[slotOf(keys_[i])] = i;
    }
    std::vector<StateKey> keys_;
    std::vector<std::uint32_t> slots_;
};

struct Graph {
    StateTable states;
    std::vector<std::uint32_t> parent; // the state each was first reached from (kNone: the first)
    std::vector<Move> via;             // and the move that reached it
    std::vector<std::uint64_t> edgeStart{0};
    std::vector<std::uint32_t> edges; // successors, kEnding1 and kEnding2 for the endings
    std::uint64_t moves = 0;
    struct Ending {
        std::uint32_t from = kNone;
        Move move;
    } ending[3];
};

// What one state's moves led to: distinct successors, the first move to each.
struct Expansion {
    std::vector<std::pair<StateKey, Move>> next;
    std::vector<std::pair<int, Move>> endings;
    std::uint64_t moves = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--progress") {
            o.progress = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--content")
            o.content.push_back(v);
        else if (a == "--walkthroughs")
            o.walkthroughs = v;
        else if (a == "--threads") {
            try {
                o.threads = static_cast<unsigned>(std::stoul(v));
            } catch (...) {
                return false;
            }
            if (o.threads == 0) return false;
        } else
            return false;
    }
    return true;
}

Expansion expand(prove::RoomPlayer& player, const StateKey& key, std::vector<Move>& moves) {
    Expansion e;
    player.enter(key);
    player.moves(moves);
    e.moves = moves.size();
    for (const Move& m : moves) {
        prove::Outcome out = player.play(m);
        if (out.ending != 0) {
            if (out.ending < 0)
                throw std::runtime_error(player.describe(m) + " fades to a scene that is no ending");
            if (std::none_of(e.endings.begin(), e.endings.end(),
                             [&](auto& x) { return x.first == out.ending; }))
                e.endings.push_back({out.ending, m});
            continue;
        }
        if (out.next == key) continue;
        if (std::none_of(e.next.begin(), e.next.end(), [&](auto& x) { return x.first == out.next; }))
            e.next.push_back({out.next, m});
    }
    return e;
}

// Breadth first, one level at a time: the players expand the level's states in parallel, then
// the results are numbered in state order, so every run numbers the states alike.
void explore(std::vector<std::unique_ptr<prove::RoomPlayer>>& players, Graph& g, bool progress) {
    g.states.insert(players[0]->firstState());
    g.parent.push_back(kNone);
    g.via.push_back({});
    std::uint32_t levelStart = 0;
    int level = 0;
    while (levelStart < g.states.size()) {
        const std::uint32_t levelEnd = g.states.size();
        std::vector<Expansion> results(levelEnd - levelStart);
        std::atomic<std::uint32_t> nextState{levelStart};
        std::mutex failed;
        std::string failure;
        auto work = [&](prove::RoomPlayer& player) {
            std::vector<Move> moves;
            try {
                for (std::uint32_t i; (i = nextState.fetch_add(16)) < levelEnd;)
                    for (std::uint32_t j = i; j < std::min(i + 16, levelEnd); ++j)
                        results[j - levelStart] = expand(player, g.states.key(j), moves);
            } catch (const std::exception& e) {
                std::lock_guard lock(failed);
                failure = e.what();
                nextState = levelEnd;
            }
        };
        std::vector<std::thread> threads;
        for (std::size_t t = 1; t < players.size(); ++t)
            threads.emplace_back(work, std::ref(*players[t]));
        work(*players[0]);
        for (auto& t : threads)
            t.join();
        if (!failure.empty()) throw std::runtime_error(failure);

        for (std::uint32_t i = levelStart; i < levelEnd; ++i) {
            Expansion& e = results[i - levelStart];
            g.moves += e.moves;
            for (auto& [ending, move] : e.endings) {
                g.edges.push_back(ending == 1 ? kEnding1 : kEnding2);
                if (g.ending[ending].from == kNone) g.ending[ending] = {i, move};
            }
            for (auto& [key, move] : e.next) {
                auto [child, added] = g.states.insert(key);
                if (added) {
                    g.parent.push_back(i);
                    g.via.push_back(move);
                }
                g.edges.push_back(child);
            }
            g.edgeStart.push_back(g.edges.size());
        }
        levelStart = levelEnd;
        if (progress)
            std::cerr << "level " << ++level << ": " << g.states.size() << " states, " << g.moves
                      << " moves\n";
    }
}

// Whether an ending can still be reached from each state: repeated passes until nothing changes.
std::vector<bool> winnable(const Graph& g) {
    const std::uint32_t n = g.states.size();
    std::vector<bool> can(n, false);
    for (bool changed = true; changed;) {
        changed = false;
        for (std::uint32_t i = n; i-- > 0;) {
            if (can[i]) continue;
            for (std::uint64_t e = g.edgeStart[i]; e < g.edgeStart[i + 1]; ++e) {
                const std::uint32_t to = g.edges[e];
                if (to == kEnding1 || to == kEnding2 || can[to]) {
                    can[i] = changed = true;
                    break;
                }
            }
        }
    }
    return can;
}

std::vector<Move> pathTo(const Graph& g, std::uint32_t state) {
    std::vector<Move> path;
    for (std::uint32_t s = state; g.parent[s] != kNone; s = g.parent[s])
        path.push_back(g.via[s]);
    std::reverse(path.begin(), path.end());
    return path;
}

// A walkthrough as a headless script, replayed on a player to learn its taps and waits; the
// states it passes through go to `visited` (the last one before the ending's move included).
std::string script(prove::RoomPlayer& player, const Graph& g, const std::vector<Move>& path,
                   std::vector<StateKey>& visited) {
    std::ostringstream out;
    for (const std::string& line : prove::RoomPlayer::openingScript())
        out << line << '\n';
    StateKey at = g.states.key(0);
    visited.assign(1, at);
    int step = 0;
    // Each move from its state entered afresh, as the proof played it: a shortest way answers
    // each lock once, so its dials stand at 0 before, as in the replay.
    for (const Move& m : path) {
        player.enter(at);
        prove::Outcome o = player.play(m);
        out << "# " << ++step << ": " << player.describe(m);
        std::string set;
        for (int f = 0; f < room::kFlagCount; ++f)
            if (o.ending == 0 && o.next.flag(f) && !at.flag(f)) set += " " + std::to_string(f);
        out << (set.empty() ? "" : ", sets" + set) << '\n';
        for (const std::string& tap : o.taps)
            out << "tap " << tap << '\n';
        if (o.ending != 0) { // the sequence that began it, then the fade out and in
            out << "wait " << prove::waitSeconds(o.frames) + 4 << '\n';
            break;
        }
        if (o.frames > 60)
            out << "wait " << prove::waitSeconds(o.frames) << '\n';
        else if (o.frames > 0)
            out << "frames " << o.frames << '\n';
        at = o.next;
        visited.push_back(at);
    }
    return out.str();
}

std::string describePath(prove::RoomPlayer& player, const std::vector<Move>& path) {
    std::string out;
    for (const Move& m : path)
        out += (out.empty() ? "" : ", ") + player.describe(m);
    return out.empty() ? "(the first state)" : out;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: escape-prove [--content DIR]... [--threads N] [--walkthroughs DIR]\n";
        return 2;
    }
    std::vector<std::string> folders = o.content;
    folders.insert(folders.end(), {ESCAPE_GENERATED_DIR, ESCAPE_CONTENT_DIR});
    const auto started = std::chrono::steady_clock::now();
    try {
        std::vector<std::unique_ptr<prove::RoomPlayer>> players;
        for (unsigned t = 0; t < o.threads; ++t)
            players.push_back(std::make_unique<prove::RoomPlayer>(folders));
        prove::RoomPlayer& main = *players[0];
        const room::RuleProgram& program = main.program();

        Graph g;
        explore(players, g, o.progress);
        const std::uint32_t n = g.states.size();
        bool ok = true;

        // Dead ends, nearest first.
        const std::vector<bool> can = winnable(g);
        std::uint32_t dead = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (can[i]) continue;
            if (++dead > 3) continue;
            std::cout << "dead end " << dead << ", reached by: " << describePath(main, pathTo(g, i)) << '\n';
            std::vector<Move> there;
            main.enter(g.states.key(i));
            main.moves(there);
            std::cout << "  its moves: " << describePath(main, there) << '\n';
        }
        if (dead > 3) std::cout << "... and " << dead - 3 << " more dead ends\n";
        ok = ok && dead == 0;

        // Coverage: stages shown (also in passing, during a sequence), item views, rule rows.
        std::vector<bool> stages(static_cast<std::size_t>(room::stageCount()) + 1, false);
        std::vector<bool> views(room::itemViews().size(), false);
        std::vector<bool> rows(program.rowCount(), false);
        for (auto& p : players) {
            for (std::size_t s = 0; s < stages.size(); ++s)
                stages[s] = stages[s] || p->stagesShown()[s];
            for (std::size_t r = 0; r < rows.size(); ++r)
                rows[r] = rows[r] || p->rowsTaken()[r];
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const StateKey& k = g.states.key(i);
            stages[k.stage] = true;
            if (k.view >= 0) views[static_cast<std::size_t>(k.view)] = true;
        }
        int stagesReached = 0, viewsReached = 0, rowsReached = 0;
        for (int s = 1; s <= room::stageCount(); ++s) {
            if (stages[static_cast<std::size_t>(s)])
                ++stagesReached;
            else
                std::cout << "stage " << s << " is never shown\n";
        }
        for (std::size_t v = 0; v < views.size(); ++v) {
            if (views[v])
                ++viewsReached;
            else
                std::cout << "item view " << room::itemViews()[v] << " is never shown\n";
        }
        for (std::uint32_t r = 0; r < rows.size(); ++r) {
            if (rows[r])
                ++rowsReached;
            else
                std::cout << "rule row never taken: " << program.rowHandler(r) << " (" << room::kRoomRulesFile
                          << ":" << program.rowLine(r) << ")\n";
        }
        ok = ok && stagesReached == room::stageCount() && viewsReached == static_cast<int>(views.size());

        // The walkthroughs, and their hints.
        prove::HintCheck hints(folders);
        bool endings[3] = {false, false, false};
        for (int e : {1, 2}) {
            if (g.ending[e].from == kNone) {
                std::cout << "ending " << e << " cannot be reached\n";
                continue;
            }
            endings[e] = true;
            std::vector<Move> path = pathTo(g, g.ending[e].from);
            path.push_back(g.ending[e].move);
            std::vector<StateKey> visited;
            const std::string text = script(main, g, path, visited);
            std::cout << "walkthrough to ending " << e << " (" << path.size() << " moves):\n" << text;
            std::cout << "end of walkthrough " << e << '\n';
            if (!o.walkthroughs.empty()) {
                std::filesystem::create_directories(o.walkthroughs);
                const std::string file = o.walkthroughs + "/ending" + std::to_string(e) + ".script";
                std::ofstream(file) << "# The shortest walkthrough to ending " << e
                                    << ", written by escape-prove.\n"
                                    << text;
            }
            hints.walk(std::move(visited));
        }
        for (const std::string& fault : hints.faults())
            std::cout << fault << '\n';
        ok = ok && endings[1] && endings[2] && hints.faults().empty();

        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << "time: " << static_cast<int>(seconds + 0.5) << " s with " << o.threads << " threads, "
                  << hints.steps() << " hint steps\n";
        std::cout << "proof: " << n << " states, " << g.moves << " moves, "
                  << (endings[1] && endings[2] ? "endings 1 and 2 reachable"
                      : endings[1]             ? "ending 1 reachable, ending 2 not"
                      : endings[2]             ? "ending 2 reachable, ending 1 not"
                                               : "no ending reachable")
                  << ", " << dead << " dead ends, " << stagesReached << "/" << room::stageCount()
                  << " stages, " << viewsReached << "/" << views.size() << " item views, " << rowsReached
                  << "/" << rows.size() << " rule rows\n";
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "escape-prove: " << e.what() << '\n';
        return 2;
    }
}
