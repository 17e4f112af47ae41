#pragma once
// The five dial locks. A dial tap (PushBottonK) plays the dial sound, turns dial K-1 one on and
// shows that value's picture on the dial's button; the answer button compares every dial with
// the lock's solution in the rule file. Dial values live as long as the scene: 0 at start,
// never saved. Fields: PanelRooms, boxButton (the dial buttons, by dial), boxPicture (the
// picture of each value, by value). One class, registered under each lock's name.

#include <string>
#include <vector>

#include "room/rule_component.h"

namespace room {

class CombinationLock : public RuleComponent {
  public:
    explicit CombinationLock(std::shared_ptr<const OwnerRules> rules);

    std::vector<engine::Object*> boxButton;
    std::vector<std::string> boxPicture;

    void onStart() override;

    // button: 1 to the number of dials.
    void PushBotton(int button);
    void AnswerButton();

    // The dials' values; setting them shows each value's picture, as the taps that led there would.
    const std::vector<int>& dials() const { return buttonNumber_; }
    void setDials(const std::vector<int>& values);

  private:
    // The dial step's last part: the dial's button shows the picture of its value.
    void showDialPicture(int dial);

    const LockId lock_;
    std::vector<int> buttonNumber_; // value of each dial
};

} // namespace room
