/*
 * Turns the text of a rule file into flat tables and runs handlers from them. The compiler appends
 * tests, effects, rows, handlers and locks to one RuleProgram as it reads, then fills in the
 * operations that after and call name and refuses loops of calls. A range is a first index and a
 * count into a shared table, so what belongs to one row must be appended without a gap. At run
 * time the first row of a handler whose flag tests hold sends its effects, in written order, to
 * the RuleHost. Locks keep no dial state here: the caller passes it to pressDial and answer.
 */
#include "room/rules.h"

#include "room/room_model.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "engine/types.h"

namespace room {

int stageCount() {
    return shippedRoom().stageCount;
}
std::span<const std::string> itemViews() {
    return shippedRoom().itemViews;
}
// Stages are counted from 1 and the strip slides left to show them: with a step of 1000, stage 1
// sits at 0 and stage 3 at -2000.
int stageX(int stage) {
    return -(stage - 1) * shippedRoom().stripStep;
}
// Views are counted from 0 and the strip slides the other way from the stages: with a step of
// 1000, view 2 is at 2000.
int itemViewX(int view) {
    return shippedRoom().stripStep * view;
}
// Closed is the place one step before view 0, so no view's own position can be mistaken for it
// while the step is not zero.
int itemsClosedX() {
    return itemViewX(-1);
}

// The index is the name's position in itemViews(), which is also the number itemViewX takes. Names
// must match exactly; the compiler reports a name that gives nullopt.
std::optional<int> itemViewIndex(std::string_view name) {
    auto views = itemViews();
    for (std::size_t i = 0; i < views.size(); ++i)
        if (views[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Running

void RuleProgram::run(HandlerId id, RuleHost& host) const {
    // An id is a bare index into this program's handlers, so one taken from another program could
    // name a different handler.
    assert(id.index < handlers_.size() && "handler id from another program");
    const Handler& handler = handlers_[id.index];
    const Row* row = rows_.data() + handler.rows.first;
    const Row* end = row + handler.rows.count;
    for (; row != end; ++row) {
        const Test* test = tests_.data() + row->tests.first;
        const Test* testsEnd = test + row->tests.count;
        // Stops at the first test that fails, so the host is not asked for the flags after it. For
        // the conditions "3 !4", flag 4 is read only when flag 3 is set, and the row holds when 4
        // is then clear.
        while (test != testsEnd && host.flag(test->flag) == test->set)
            ++test;
        // A row without tests gets here at once, which is how "always" and "otherwise" rows hold.
        if (test == testsEnd) {
            // Told before the effects run, so a row that calls another handler is reported ahead
            // of the rows taken inside that call.
            host.took(static_cast<std::uint32_t>(row - rows_.data()));
            apply(row->effects, host);
            // One row at most is taken per run: flags changed by its effects do not bring later
            // rows into play. When no row holds, the handler does nothing.
            return;
        }
    }
}

std::uint32_t RuleProgram::firstRow(HandlerId id) const {
    return handlers_.at(id.index).rows.first;
}

// Gives the called handlers in order when this handler is one untested row made of calls alone,
// otherwise an empty list. "always: call A, call B" gives A and B; with "set 3" added it gives
// nothing. RuleComponent uses the list to run or skip each call of an Update separately.
std::vector<HandlerId> RuleProgram::callsOnly(HandlerId id) const {
    const Handler& handler = handlers_.at(id.index);
    if (handler.rows.count != 1) return {};
    const Row& row = rows_[handler.rows.first];
    if (row.tests.count != 0) return {};
    std::vector<HandlerId> calls;
    for (std::uint32_t i = 0; i < row.effects.count; ++i) {
        const Effect& e = effects_[row.effects.first + i];
        // One effect of another kind empties the whole answer: a partial list would make a caller
        // that runs just the calls lose that effect.
        if (e.op != Op::Call) return {};
        calls.push_back(HandlerId{static_cast<std::uint32_t>(e.arg)});
    }
    return calls;
}

// Effects take hold one by one, so a handler called later in the list tests the flags as the
// earlier effects left them. If the host throws, the remaining effects do not run.
void RuleProgram::apply(Range effects, RuleHost& host) const {
    const Effect* effect = effects_.data() + effects.first;
    const Effect* end = effect + effects.count;
    for (; effect != end; ++effect) {
        switch (effect->op) {
        case Op::Set:
            host.setFlag(effect->arg, true);
            break;
        case Op::Clear:
            host.setFlag(effect->arg, false);
            break;
        case Op::Sound:
            host.sound(effect->arg);
            break;
        case Op::Stage:
            host.stage(effect->arg);
            break;
        case Op::View:
            host.view(effect->arg);
            break;
        case Op::CloseItems:
            host.closeItems();
            break;
        case Op::Show:
            host.setActive(effect->arg, true);
            break;
        case Op::Hide:
            host.setActive(effect->arg, false);
            break;
        case Op::After:
            // The host gets the operation's name rather than its index, because it schedules the
            // step by name. The arg was set to the handler's index by resolveReferences.
            host.after(effect->seconds, handlers_[effect->arg].name);
            break;
        case Op::Call:
            // Runs the called handler to its end before the next effect of this row. The recursion
            // is bounded because checkCallLoops has refused any chain of calls that returns to
            // itself.
            run(HandlerId{static_cast<std::uint32_t>(effect->arg)}, host);
            break;
        case Op::Fade:
            host.fade(scenes_[effect->arg], effect->seconds);
            break;
        case Op::Ask:
            host.ask(requests_[effect->arg].service, requests_[effect->arg].request);
            break;
        case Op::DestroySelf:
            host.destroySelf();
            break;
        }
    }
}

// Turns one dial a step up and gives its new value, changing the caller's state in place. With 10
// values a dial goes from 8 to 9, then from 9 back to 0.
int RuleProgram::advanceDial(const DialLock& lock, std::span<int> dials, int dial) {
    assert(static_cast<int>(dials.size()) == lock.dials && "dial state of another lock");
    assert(dial >= 0 && dial < lock.dials && "dial index out of range");
    int value = dials[dial] + 1;
    if (value >= lock.values) value = 0;
    dials[dial] = value;
    return value;
}

int RuleProgram::pressDial(LockId id, std::span<int> dials, int button, RuleHost& host) const {
    constexpr int kDialSound = 3;
    host.sound(kDialSound);
    // Buttons are counted from 1 and dials from 0: button 1 turns dials[0].
    return advanceDial(locks_.at(id.index).lock, dials, button - 1);
}

// Checks the dials against the solution and applies the lock's effects when it opens. A refusal
// plays one sound and leaves flags and dials as they were.
bool RuleProgram::answer(LockId id, std::span<const int> dials, RuleHost& host) const {
    constexpr int kWrongSound = 5;
    const CompiledLock& compiled = locks_.at(id.index);
    const DialLock& lock = compiled.lock;
    assert(static_cast<int>(dials.size()) == lock.dials && "dial state of another lock");
    bool open = std::equal(dials.begin(), dials.end(), lock.solution.begin(), lock.solution.end());
    // The extra flag is read only once the dials are right, and it can then still keep the lock
    // shut.
    if (open && lock.extraFlag) open = host.flag(*lock.extraFlag);
    if (!open) {
        host.sound(kWrongSound);
        return false;
    }
    // Locks are numbered on from the last row so that one number tells a watcher which of either
    // was taken: with 40 rows, lock 2 is reported as 42. rowLine, rowHandler and rowFade undo this
    // numbering.
    host.took(static_cast<std::uint32_t>(rows_.size() + id.index));
    apply(compiled.effects, host);
    return true;
}

// Takes the number given to RuleHost::took: below rows_.size() it is a row, from there on a lock.
// With 40 rows, 42 reads locks_[2]; a number past the last lock throws from at().
int RuleProgram::rowLine(std::uint32_t row) const {
    return row < rows_.size() ? rows_.at(row).line : locks_.at(row - rows_.size()).line;
}

std::string RuleProgram::rowHandler(std::uint32_t row) const {
    if (row >= rows_.size()) return "lock " + owners_[locks_.at(row - rows_.size()).owner].name;
    const Handler& h = handlers_[rows_.at(row).handler];
    return owners_[h.owner].name + "." + h.name;
}

// Looks through the row's or lock's own effects and gives the first fade's scene. It does not
// follow call or after, so a fade in another handler is not found. The view points into scenes_,
// so the program must outlive it.
std::optional<std::string_view> RuleProgram::rowFade(std::uint32_t row) const {
    const Range effects = row < rows_.size() ? rows_.at(row).effects : locks_.at(row - rows_.size()).effects;
    for (std::uint32_t i = effects.first; i < effects.first + effects.count; ++i)
        if (effects_[i].op == Op::Fade) return scenes_[static_cast<std::size_t>(effects_[i].arg)];
    return std::nullopt;
}

// The pointer leads into owners_ and is good only while this program stays alive.
const RuleOwner* RuleProgram::findOwner(std::string_view name) const {
    auto it = ownerIndex_.find(name);
    return it == ownerIndex_.end() ? nullptr : &owners_[it->second];
}

// Two lookups: the owner's index, then the operation in the table at that same index in
// handlerIndex_. An unknown owner and an unknown operation both give nullopt.
std::optional<HandlerId> RuleProgram::find(std::string_view owner, std::string_view operation) const {
    auto ownerIt = ownerIndex_.find(owner);
    if (ownerIt == ownerIndex_.end()) return std::nullopt;
    const auto& handlers = handlerIndex_[ownerIt->second];
    auto it = handlers.find(operation);
    if (it == handlers.end()) return std::nullopt;
    return HandlerId{it->second};
}

// ---------------------------------------------------------------------------------------------
// Compiling

namespace {

// Carriage returns count as space, so lines ending in CR LF read like lines ending in LF. The
// result is a view into the same text, not a copy.
std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Runs of blanks count as one gap, so no word is empty. The words are views into the line and must
// not outlive the text.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Compares ASCII ranges directly, so the locale has no say: "ITEM1_2" passes, while "2nd" and
// "a-b" do not.
bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(s.front())) return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return letter(c) || digit(c); });
}

std::string quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

} // namespace

// Reads a file in one pass, with fields that remember between lines which handler is open, where
// effects go and whether a row continues. The first fault throws, and the half-built program goes
// with the compiler. One object serves one text, since compile() moves the program out.
class RuleCompiler {
  public:
    // Both views are kept without a copy, so the caller's text and file name must last until
    // compile() returns.
    RuleCompiler(std::string_view text, std::string_view fileName) : text_(text), file_(fileName) {}

    RuleProgram compile() {
        std::size_t pos = 0;
        int lineNo = 0;
        // The <= lets the last line be read without a newline after it. "a\nb" has length 3: the
        // first line ends at 1, the second starts at 2 and ends at 3, and pos becomes 4, which
        // ends the loop.
        while (pos <= text_.size()) {
            std::size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(pos, end - pos);
            pos = end + 1;
            ++lineNo;
            // A '#' starts a comment wherever it stands in a line; there is no way to quote one.
            // The line keeps its number for messages.
            if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
                line = line.substr(0, hash);
            readLine(line, lineNo);
        }
        if (continuing_) fail(continuedFrom_, "row ends with ',' but no effects follow");
        // The last handler has no following header to close it, so its check for rows happens
        // here.
        closeHandler();
        // Must come before the loop check, which follows the handler indexes that this step writes
        // into the effects.
        resolveReferences();
        checkCallLoops();
        // A member is not moved from implicitly on return, so without std::move all the tables
        // would be copied.
        return std::move(program_);
    }

  private:
    using Op = RuleProgram::Op;

    // An operation name waiting to be turned into a handler index. The effect is held by index
    // because effects_ may move its storage as it grows.
    struct Reference {
        std::uint32_t effect;
        std::uint32_t owner;
        std::optional<std::uint32_t> caller; // the handler holding the effect; none for a lock
        std::string name;
        int line;
    };

    [[noreturn]] void fail(int line, const std::string& message) const {
        throw RuleError(std::string(file_) + ":" + std::to_string(line) + ": " + message);
    }

    // The first column decides what a line is: indented lines are rows, others start a lock or a
    // handler. A pending continuation comes before both.
    void readLine(std::string_view raw, int line) {
        std::string_view content = trim(raw);
        // Looks at the raw line, as trim has already taken the indent off content.
        bool indented = !raw.empty() && (raw.front() == ' ' || raw.front() == '\t');
        if (continuing_) {
            // A blank or comment-only line cannot stand inside a continued list. The fault is
            // reported at the line with the trailing comma.
            if (content.empty() || !indented) fail(continuedFrom_, "row ends with ',' but no effects follow");
            readEffects(content, line);
            return;
        }
        if (content.empty()) return;
        if (indented) {
            readRow(content, line);
        } else if (content.starts_with("lock ") || content.starts_with("lock\t")) {
            // The keyword needs a blank after it, so a header such as lockbox.Open still reads as
            // a handler. Closing first also makes an indented row after the lock an error instead
            // of a row of the previous handler.
            closeHandler();
            readLock(content, line);
        } else {
            closeHandler();
            readHeader(content, line);
        }
    }

    void readHeader(std::string_view content, int line) {
        auto parts = words(content);
        if (parts.size() > 1) fail(line, "unexpected " + quoted(parts[1]) + " after handler header");
        std::string_view header = parts[0];
        std::size_t dot = header.find('.');
        if (dot == std::string_view::npos) fail(line, "expected Owner.Operation, found " + quoted(header));
        std::string_view ownerName = header.substr(0, dot);
        // The split is at the first dot, so in "A.B.C" the operation is "B.C", which the
        // identifier check below refuses.
        std::string_view operation = header.substr(dot + 1);
        if (!isIdentifier(ownerName)) fail(line, "bad owner name " + quoted(ownerName));
        if (!isIdentifier(operation)) fail(line, "bad operation name " + quoted(operation));
        // An owner may have many headers, anywhere in the file; they share one entry. This call
        // may grow handlerIndex_, so the reference on the next line must be taken after it.
        std::uint32_t owner = ownerFor(ownerName);
        auto& index = program_.handlerIndex_[owner];
        if (index.contains(operation)) fail(line, "duplicate handler " + quoted(header));
        auto id = static_cast<std::uint32_t>(program_.handlers_.size());
        // The range starts at the current end of rows_ with a count of 0. It stays in one piece
        // because readRow adds rows to the open handler alone.
        program_.handlers_.push_back(
            {std::string(operation), owner, {static_cast<std::uint32_t>(program_.rows_.size()), 0}});
        index.emplace(std::string(operation), id);
        program_.owners_[owner].handlers.push_back(HandlerId{id});
        handler_ = id;
        owner_ = owner;
        headerLine_ = line;
        lastRowAlways_ = false;
    }

    // Called before each header or lock and at the end of the file, and refuses a handler left
    // without rows. It blames the header's line, as the line being read belongs to something else.
    void closeHandler() {
        if (handler_ && program_.handlers_[*handler_].rows.count == 0) {
            const auto& handler = program_.handlers_[*handler_];
            fail(headerLine_, "handler " + quoted(program_.owners_[handler.owner].name + "." + handler.name) +
                                  " has no rows");
        }
        handler_.reset();
    }

    void readRow(std::string_view content, int line) {
        if (!handler_) fail(line, "row " + quoted(words(content)[0]) + " is not under a handler header");
        std::size_t colon = content.find(':');
        if (colon == std::string_view::npos)
            fail(line, "missing ':' between conditions and effects in " + quoted(content));
        // Rows are tried from the top, so anything below a row without tests could not be reached.
        // Refusing it here turns a misplaced row into an error.
        if (lastRowAlways_)
            fail(line, "row " + quoted(trim(content.substr(0, colon))) +
                           " can never run: an earlier row always holds");

        RuleProgram::Row row;
        row.handler = *handler_;
        row.line = line;
        row.tests.first = static_cast<std::uint32_t>(program_.tests_.size());
        auto conditions = words(content.substr(0, colon));
        // Nothing before the colon means the same as "always": ": set 3" holds every time.
        bool always = conditions.empty();
        // The two words count only when they stand alone. In "always 3" the first word goes on to
        // be read as a flag number and fails.
        if (conditions.size() == 1 && (conditions[0] == "always" || conditions[0] == "otherwise")) {
            always = true;
        } else {
            for (std::string_view word : conditions) {
                bool set = !word.starts_with('!');
                int flag = number(set ? word : word.substr(1), 0, kFlagCount - 1, "flag number", line, word);
                // Searches just this row's tests. A repeat is refused with either sign: "3 3" says
                // nothing new and "3 !3" could not hold.
                for (std::uint32_t i = row.tests.first; i < program_.tests_.size(); ++i)
                    if (program_.tests_[i].flag == flag) fail(line, "flag " + quoted(word) + " tested twice");
                program_.tests_.push_back({static_cast<std::uint8_t>(flag), set});
            }
        }
        row.tests.count = static_cast<std::uint32_t>(program_.tests_.size()) - row.tests.first;
        row.effects.first = static_cast<std::uint32_t>(program_.effects_.size());
        // Stored before its effects are read, because readEffect counts them through targetRange()
        // in the stored row. Counting in the local copy would be lost.
        program_.rows_.push_back(row);
        program_.handlers_[*handler_].rows.count++;
        lastRowAlways_ = always;
        target_ = {false, static_cast<std::uint32_t>(program_.rows_.size() - 1)};
        effectsCaller_ = handler_;
        readEffects(trim(content.substr(colon + 1)), line);
        if (program_.rows_.back().effects.count == 0 && !continuing_) fail(line, "row has no effects");
    }

    // Reads a line such as "lock Safe dials 3 values 10 solution 4 0 7 needs 12: set 13". The
    // words up to "solution" have fixed places; "needs" and its flag may be left out.
    void readLock(std::string_view content, int line) {
        std::size_t colon = content.find(':');
        // Without a colon the whole line is taken as the head, so a fault in the head is reported
        // before the missing colon is.
        auto head = words(content.substr(0, colon == std::string_view::npos ? content.size() : colon));
        const auto expect = [&](std::size_t at, std::string_view keyword) {
            if (at >= head.size()) fail(line, "bad lock row: expected " + quoted(keyword) + " at the end");
            if (head[at] != keyword)
                fail(line, "bad lock row: expected " + quoted(keyword) + ", found " + quoted(head[at]));
        };
        if (head.size() < 2 || !isIdentifier(head[1]))
            fail(line, "bad lock row: bad owner name " + quoted(head.size() < 2 ? "" : head[1]));
        std::uint32_t owner = ownerFor(head[1]);
        if (program_.owners_[owner].lock) fail(line, "duplicate lock " + quoted(head[1]));
        expect(2, "dials");
        if (head.size() < 4) fail(line, "bad lock row: missing dial count");
        int dials = number(head[3], 1, 64, "dial count", line, head[3]);
        expect(4, "values");
        if (head.size() < 6) fail(line, "bad lock row: missing value count");
        int values = number(head[5], 2, 100, "value count", line, head[5]);
        expect(6, "solution");
        DialLock lock{dials, values, {}, std::nullopt};
        std::size_t at = 7;
        // Each value must be one a dial can show: with 10 values, 0 to 9. The loop ends at "needs"
        // or at the end of the head.
        for (; at < head.size() && head[at] != "needs"; ++at)
            lock.solution.push_back(number(head[at], 0, values - 1, "solution value", line, head[at]));
        if (static_cast<int>(lock.solution.size()) != dials)
            fail(line, "bad lock row: " + std::to_string(lock.solution.size()) + " solution values for " +
                           std::to_string(dials) + " dials");
        if (at < head.size()) {
            // "needs" and one number must be the last two words. In the example above "needs" is
            // word 10 of 12, so 10 + 2 fits.
            if (at + 2 != head.size()) fail(line, "bad lock row: 'needs' takes one flag number");
            lock.extraFlag = number(head[at + 1], 0, kFlagCount - 1, "flag number", line, head[at + 1]);
        }
        if (colon == std::string_view::npos)
            fail(line, "bad lock row: missing ':' before its success effects");

        auto id = static_cast<std::uint32_t>(program_.locks_.size());
        program_.locks_.push_back(
            {std::move(lock), owner, {static_cast<std::uint32_t>(program_.effects_.size()), 0}, line});
        program_.owners_[owner].lock = LockId{id};
        // Names in the success effects belong to the lock's owner: show and hide take its slots,
        // call and after its operations.
        owner_ = owner;
        target_ = {true, id};
        // A lock is no handler and cannot be called, so its calls cannot be part of a loop; no
        // caller is recorded for them.
        effectsCaller_.reset();
        readEffects(trim(content.substr(colon + 1)), line);
        if (program_.locks_.back().effects.count == 0 && !continuing_)
            fail(line, "bad lock row: no success effects");
    }

    // One line's share of a row's effects; a trailing comma carries the list to the next line.
    void readEffects(std::string_view list, int line) {
        // Cleared first, so the list goes on past this line only if this line too ends in a comma.
        // "set 3, sound 2," compiles two effects and then waits for the next line.
        continuing_ = false;
        while (!list.empty()) {
            std::size_t comma = list.find(',');
            std::string_view piece = trim(list.substr(0, comma));
            if (piece.empty()) fail(line, "empty effect in " + quoted(list));
            readEffect(words(piece), line);
            if (comma == std::string_view::npos) break;
            list = trim(list.substr(comma + 1));
            if (list.empty()) {
                continuing_ = true;
                continuedFrom_ = line;
            }
        }
    }

    using Words = std::vector<std::string_view>;
    using Effect = RuleProgram::Effect;

    // The effects a row may list: the verb, its spelling for messages, how many words it takes
    // (0: any number), and the reader that compiles it. One spelling per effect.
    struct EffectSpelling {
        std::string_view verb;
        std::string_view usage;
        std::size_t words;
        Effect (RuleCompiler::*read)(const Words&, int line);
    };

    void readEffect(const Words& w, int line) {
        static constexpr EffectSpelling kEffects[] = {
            {"set", "'set N'", 2, &RuleCompiler::readFlag},
            {"clear", "'clear N'", 2, &RuleCompiler::readFlag},
            {"sound", "'sound N'", 2, &RuleCompiler::readSound},
            {"stage", "'stage N'", 2, &RuleCompiler::readStage},
            {"view", "'view ITEMk_v'", 2, &RuleCompiler::readView},
            {"close", "'close items'", 2, &RuleCompiler::readCloseItems},
            {"show", "'show NAME'", 2, &RuleCompiler::readShowHide},
            {"hide", "'hide NAME'", 2, &RuleCompiler::readShowHide},
            {"after", "'after SECONDS OPERATION'", 3, &RuleCompiler::readAfter},
            {"call", "'call OPERATION'", 2, &RuleCompiler::readCall},
            {"fade", "'fade SCENE SECONDS'", 3, &RuleCompiler::readFade},
            {"ask", "'ask SERVICE REQUEST'", 0, &RuleCompiler::readAsk},
            {"destroy", "'destroy self'", 2, &RuleCompiler::readDestroySelf},
        };
        const EffectSpelling* spelling = nullptr;
        for (const EffectSpelling& e : kEffects)
            if (e.verb == w[0]) spelling = &e;
        if (!spelling) fail(line, "unknown effect " + quoted(w[0]));
        // Checked before the reader runs, which lets the readers index w[1] and w[2] directly. An
        // entry with 0 words, as ask has, must check its own length.
        if (spelling->words != 0 && w.size() != spelling->words) expected(*spelling, w, line);
        current_ = spelling;
        // The reader finishes before the push, so while it runs effects_.size() is the index this
        // effect will get. reference() depends on that, so a reader must not push effects itself.
        program_.effects_.push_back((this->*spelling->read)(w, line));
        targetRange().count++;
    }

    [[noreturn]] void expected(const EffectSpelling& spelling, const Words& w, int line) const {
        fail(line, "expected " + std::string(spelling.usage) + ", found " + quoted(joined(w)));
    }
    // An effect spelled with a fixed second word ("close items", "destroy self").
    void keyword(const Words& w, std::string_view word, int line) const {
        if (w[1] != word) expected(*current_, w, line);
    }

    Effect readFlag(const Words& w, int line) {
        return {w[0] == "set" ? Op::Set : Op::Clear,
                number(w[1], 0, kFlagCount - 1, "flag number", line, w[1]), 0.0};
    }
    Effect readSound(const Words& w, int line) {
        return {Op::Sound, number(w[1], 0, 255, "sound number", line, w[1]), 0.0};
    }
    // The upper bound comes from the shipped room, so a stage that the room lacks stops the
    // compile instead of moving the strip to an empty place.
    Effect readStage(const Words& w, int line) {
        return {Op::Stage, number(w[1], 1, stageCount(), "stage number", line, w[1]), 0.0};
    }
    // The name becomes an index at compile time, so running the effect needs no search.
    Effect readView(const Words& w, int line) {
        auto index = itemViewIndex(w[1]);
        if (!index) fail(line, "unknown view " + quoted(w[1]));
        return {Op::View, *index, 0.0};
    }
    Effect readCloseItems(const Words& w, int line) {
        keyword(w, "items", line);
        return {Op::CloseItems, 0, 0.0};
    }
    Effect readShowHide(const Words& w, int line) {
        if (!isIdentifier(w[1])) fail(line, "bad object name " + quoted(w[1]));
        return {w[0] == "show" ? Op::Show : Op::Hide, slot(w[1]), 0.0};
    }
    Effect readAfter(const Words& w, int line) {
        // The arg of 0 only holds the place until resolveReferences writes the handler's index;
        // readCall does the same.
        Effect effect{Op::After, 0, seconds(w[1], line)};
        reference(w[2], line);
        return effect;
    }
    Effect readCall(const Words& w, int line) {
        reference(w[1], line);
        return {Op::Call, 0, 0.0};
    }
    Effect readFade(const Words& w, int line) {
        if (!isIdentifier(w[1])) fail(line, "bad scene name " + quoted(w[1]));
        return {Op::Fade, scene(w[1]), seconds(w[2], line)};
    }
    // A request to one of the host's named services: the service's name, then the request
    // in words. Which services and requests exist is the host's to say (see serviceRequests).
    Effect readAsk(const Words& w, int line) {
        if (w.size() < 3) expected(*current_, w, line);
        if (!isIdentifier(w[1])) fail(line, "bad service name " + quoted(w[1]));
        // Joined with single spaces, so the spacing in the file does not matter when requests are
        // compared here or by the host.
        std::string request = joined(Words(w.begin() + 2, w.end()));
        auto& requests = program_.requests_;
        auto it = std::find_if(requests.begin(), requests.end(), [&](const ServiceRequest& r) {
            return r.service == w[1] && r.request == request;
        });
        // Equal requests share one entry, which keeps the line of the first of them.
        if (it == requests.end())
            it = requests.insert(requests.end(), {std::string(w[1]), std::move(request), line});
        return {Op::Ask, static_cast<std::int32_t>(it - requests.begin()), 0.0};
    }
    Effect readDestroySelf(const Words& w, int line) {
        keyword(w, "self", line);
        return {Op::DestroySelf, 0, 0.0};
    }

    // Looked up afresh for each effect from an index, as rows_ and locks_ may move when they grow.
    // Do not hold the reference across a push.
    RuleProgram::Range& targetRange() {
        return target_.lock ? program_.locks_[target_.index].effects : program_.rows_[target_.index].effects;
    }

    static std::string joined(const std::vector<std::string_view>& w) {
        std::string out;
        for (std::string_view word : w)
            out += (out.empty() ? "" : " ") + std::string(word);
        return out;
    }

    // Takes plain decimal digits and nothing else: "12a", "+3", "-1" and an empty word are bad, as
    // is a number too big for int. "007" reads as 7. The word is passed apart from the digits so
    // that a message can show "!300" as written.
    int number(std::string_view digits, int min, int max, const char* what, int line,
               std::string_view word) const {
        int value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            digits[0] == '-' || digits[0] == '+')
            fail(line, "bad " + std::string(what) + " " + quoted(word));
        if (value < min || value > max)
            fail(line, std::string(what) + " " + quoted(word) + " outside " + std::to_string(min) + ".." +
                           std::to_string(max));
        return value;
    }

    // Zero is allowed. Negative, infinite and NaN values are refused, since they could not serve
    // as a delay or a fade time.
    double seconds(std::string_view word, int line) const {
        double value = 0;
        if (!engine::parseDouble(word, value) || !std::isfinite(value) || value < 0)
            fail(line, "bad seconds " + quoted(word));
        return value;
    }

    std::uint32_t ownerFor(std::string_view name) {
        auto it = program_.ownerIndex_.find(name);
        if (it != program_.ownerIndex_.end()) return it->second;
        auto index = static_cast<std::uint32_t>(program_.owners_.size());
        program_.owners_.push_back({std::string(name), {}, {}, std::nullopt});
        // handlerIndex_ has one table per owner at the owner's own index, so the two must grow
        // together.
        program_.handlerIndex_.emplace_back();
        program_.ownerIndex_.emplace(std::string(name), index);
        return index;
    }

    // Slots are numbered per owner by first mention: "show Door", "hide Key", "hide Door" give 0,
    // 1, 0. The host uses the number as a direct index into the component's object fields, so that
    // order must match there.
    std::int32_t slot(std::string_view name) {
        auto& slots = program_.owners_[owner_].slots;
        auto it = std::find(slots.begin(), slots.end(), name);
        if (it == slots.end()) it = slots.insert(slots.end(), std::string(name));
        return static_cast<std::int32_t>(it - slots.begin());
    }

    // Unlike slots, scenes are numbered across the whole program, and a name used twice gets one
    // entry.
    std::int32_t scene(std::string_view name) {
        auto& scenes = program_.scenes_;
        auto it = std::find(scenes.begin(), scenes.end(), name);
        if (it == scenes.end()) it = scenes.insert(scenes.end(), std::string(name));
        return static_cast<std::int32_t>(it - scenes.begin());
    }

    // after/call may name an operation defined further down; resolved once the file is read.
    void reference(std::string_view name, int line) {
        if (!isIdentifier(name)) fail(line, "bad operation name " + quoted(name));
        // Records the effect about to be pushed, together with the owner and caller of this
        // moment, as both will have changed by the time names are resolved.
        references_.push_back({static_cast<std::uint32_t>(program_.effects_.size()), owner_, effectsCaller_,
                               std::string(name), line});
    }

    void resolveReferences() {
        for (const Reference& ref : references_) {
            // Searches the same owner alone: a row cannot call or schedule another owner's
            // operation.
            const auto& index = program_.handlerIndex_[ref.owner];
            auto it = index.find(ref.name);
            if (it == index.end())
                fail(ref.line, program_.owners_[ref.owner].name + " has no operation " + quoted(ref.name));
            program_.effects_[ref.effect].arg = static_cast<std::int32_t>(it->second);
        }
    }

    // A call chain that comes back to itself would never end, so refuse it here.
    void checkCallLoops() {
        std::vector<std::vector<const Reference*>> calls(program_.handlers_.size());
        // Lists the direct calls of each handler. Steps set by after are left out: they run later
        // from the host's schedule, not inside this run, so a handler may schedule itself again.
        for (const Reference& ref : references_)
            if (ref.caller && program_.effects_[ref.effect].op == Op::Call)
                calls[*ref.caller].push_back(&ref);
        // Active marks the handlers on the path now being followed, Done those whose calls have
        // all been checked.
        enum class Mark : std::uint8_t { New, Active, Done };
        std::vector<Mark> marks(program_.handlers_.size(), Mark::New);
        const auto visit = [&](auto& self, std::uint32_t handler) -> void {
            marks[handler] = Mark::Active;
            for (const Reference* ref : calls[handler]) {
                auto callee = static_cast<std::uint32_t>(program_.effects_[ref->effect].arg);
                // If A calls B and B calls A, the visit of B finds A still Active and reports the
                // line of B's call. A handler that calls itself is caught the same way.
                if (marks[callee] == Mark::Active)
                    fail(ref->line, "'call " + ref->name + "' closes a loop of calls");
                // A Done handler is passed over, so one that many others call is checked once and
                // is not taken for a loop.
                if (marks[callee] == Mark::New) self(self, callee);
            }
            marks[handler] = Mark::Done;
        };
        // Starts from every handler not yet reached, as a loop may lie where no earlier start
        // leads.
        for (std::uint32_t h = 0; h < program_.handlers_.size(); ++h)
            if (marks[h] == Mark::New) visit(visit, h);
    }

    std::string_view text_;
    std::string_view file_;
    RuleProgram program_;
    std::vector<Reference> references_;
    // The handler that rows are added to; empty before the first header and after a lock.
    std::optional<std::uint32_t> handler_;
    // The owner whose slots and operations the effects being read refer to, set by each header and
    // each lock.
    std::uint32_t owner_ = 0;
    int headerLine_ = 0;
    bool lastRowAlways_ = false;
    struct {
        bool lock = false;
        std::uint32_t index = 0;
    } target_; // the row or lock that effects are read into
    std::optional<std::uint32_t> effectsCaller_;
    const EffectSpelling* current_ = nullptr; // the effect being read, for its messages
    bool continuing_ = false;
    int continuedFrom_ = 0;
};

RuleProgram RuleProgram::compile(std::string_view text, std::string_view fileName) {
    return RuleCompiler(text, fileName).compile();
}

} // namespace room
