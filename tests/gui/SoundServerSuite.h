#pragma once

#include "Pulse.h"
#include "services/mVolCtrl.h"

// A private sound server shared by the tests of a suite, which start and stop it as they need; the
// mixer lets go of it before it goes.
template <class Base> class WithSoundServer : public Base {
protected:
    static void SetUpTestSuite() { s_server = new pulse::Server; }
    static void TearDownTestSuite() {
        closeMasterVolume();
        delete s_server;
        s_server = nullptr;
    }

    static inline pulse::Server* s_server = nullptr;
};
