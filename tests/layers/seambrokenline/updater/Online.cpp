#include "platform/NetworkState.h"

class QObject {};
// A seam derived from on a line of its own, as a long declaration is laid out.
class AnswerEveryQuestionAboutTheNetworkFromTheDesktopSessionOfTheUserWhoRunsTheProgram : public QObject,
                                                                                          public NetworkState {
public:
    bool online() const override { return true; }
};

bool online()
{
    static AnswerEveryQuestionAboutTheNetworkFromTheDesktopSessionOfTheUserWhoRunsTheProgram state;
    return state.online();
}
