#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The raw messages of a window that the toolkit does not turn into events (a hotkey pressed, the
// X events of the window), handed to the objects that subscribed to that window.
//
// One dispatcher serves one window. The dispatcher of a window is found through the window (a
// process-wide table keyed by the window, in place of a window property); it is reachable from the
// first subscription to the last unsubscription. Messages reach it through messageWindowProc, which
// the native event filter of mojMessage calls for every X event of a hooked window.

// A message: the window it is for, its number and two words of data.
struct WindowMessage {
    uint32_t hWnd = 0;
    uint32_t uMsg = 0;
    int32_t wParam = 0;
    int32_t lParam = 0;
    uint32_t child = 0; // the child window a notification is about (0: none)
};

// The hotkey message: wParam the hotkey's id, lParam MAKELONG(modifiers, virtual key).
inline constexpr uint32_t kMsgHotKey = 786;
// X events of the window arrive as kMsgXEvent + the X event type.
inline constexpr uint32_t kMsgXEvent = 0x10000;

// The lower 16 bits as a signed 16-bit value, and the upper 16 bits shifted down arithmetically.
int16_t LOWORD(int32_t lngLONG);
int32_t HIWORD(int32_t lngLONG);
int32_t MAKELONG(int32_t low, int32_t high);

// What a subscriber implements. Setting booReturn claims the message: the window's own handling
// (Qt's) then does not see it. A subscriber may change the values; the following subscribers see
// the changed ones.
class MessageSubscriber {
public:
    virtual ~MessageSubscriber() = default;
    virtual int32_t CallBackWindow(uint32_t& hWnd, uint32_t& uMsg, int32_t& wParam, int32_t& lParam,
                                   bool& booReturn) = 0;
};

class clsMessage : public std::enable_shared_from_this<clsMessage> {
public:
    clsMessage() = default;
    ~clsMessage();
    clsMessage(const clsMessage&) = delete;
    clsMessage& operator=(const clsMessage&) = delete;

    // The dispatcher hooked on the window, or null.
    static std::shared_ptr<clsMessage> MessageClass(uint32_t lngDesthWnd);

    // Subscribes to the window; the first subscription hooks it. Refused (false) for a second
    // window, since one dispatcher serves one window.
    bool AddMessage(MessageSubscriber* objDest, uint32_t lngDesthWnd, bool booMessage);
    // Unsubscribes every entry of the object; the last one unhooks the window. False when the
    // object had no entry.
    bool DeleteMessage(MessageSubscriber* objDest, uint32_t lngDesthWnd);
    // Subscribes to the notifications about a child window; one entry for each child window.
    bool AddChildMessage(MessageSubscriber* objDest, uint32_t lngDestChildhWnd, bool booMessage);
    bool DeleteChildMessage(MessageSubscriber* objDest, uint32_t lngDestChildhWnd);
    int32_t MessageCount() const { return static_cast<int32_t>(messageList.size()); }
    int32_t ChildMessageCount() const { return static_cast<int32_t>(childMessageList.size()); }
    uint32_t hookedWindow() const { return m_hookedWindow; }

    // Hands the message to the subscribers: the child window's subscriber first, then every enabled
    // entry in order, all of them even after one has claimed it. A message that arrives while the
    // subscribers are being served (a subscriber that runs an event loop) goes past them. Returns
    // the last result and whether a subscriber claimed the message.
    int32_t CallBackWindow(WindowMessage& m, bool& booReturn);

private:
    struct SubscriberEntry {
        MessageSubscriber* lngObjPtr;
        uint32_t hWnd;
        bool booMessage;
    };
    enum class Mode { Main, Child };
    static bool addEntry(uint32_t w, MessageSubscriber* p, bool b, std::vector<SubscriberEntry>& list,
                         Mode mode);
    static bool removeEntries(uint32_t w, MessageSubscriber* p, std::vector<SubscriberEntry>& list,
                              Mode mode);
    bool hookWindow(uint32_t w);
    bool unhookWindow();
    MessageSubscriber* findChildSubscriber(uint32_t child) const;

    std::vector<SubscriberEntry> messageList;
    std::vector<SubscriberEntry> childMessageList;
    uint32_t m_hookedWindow = 0;
    bool m_dispatching = false;
};

// mojMessage's window procedure: finds the window's dispatcher and hands it the message. Returns
// true when a subscriber claimed it (then *result holds the subscriber's result); false when the
// window's own handling should see it, as when no dispatcher is hooked on the window.
bool messageWindowProc(WindowMessage& m, int32_t* result);
