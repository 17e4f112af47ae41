// Writes the dial locks of a rule file as TOML, for the build's picture and scene tools, so that
// the rule file's grammar has one reader only:
//
//   escape-room-locks content/room1.rules OUT.toml
//
//   [lock.Braskbox1Answer]
//   dials = 3
//   values = 10
//   solution = [4, 7, 1]

#include <fstream>
#include <iostream>

#include "room/rules.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: escape-room-locks RULES OUT\n";
        return 2;
    }
    try {
        const room::RuleProgram program = room::loadRuleFile(argv[1]);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << "# The dial locks of " << argv[1] << ", written by escape-room-locks.\n";
        for (const room::RuleOwner& owner : program.owners()) {
            if (!owner.lock) continue;
            const room::DialLock& lock = program.lock(*owner.lock);
            out << "\n[lock." << owner.name << "]\ndials = " << lock.dials << "\nvalues = " << lock.values
                << "\nsolution = [";
            for (std::size_t i = 0; i < lock.solution.size(); ++i)
                out << (i ? ", " : "") << lock.solution[i];
            out << "]\n";
        }
        out.flush();
        if (!out) {
            std::cerr << argv[2] << ": cannot write\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
