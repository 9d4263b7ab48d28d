#include "services/clsMessage.h"

#include <unordered_map>

namespace {
// The dispatcher of each hooked window; holding it here keeps it alive while the window is hooked.
std::unordered_map<uint32_t, std::shared_ptr<clsMessage>>& hookedWindows() {
    static std::unordered_map<uint32_t, std::shared_ptr<clsMessage>> table;
    return table;
}
} // namespace

int16_t LOWORD(int32_t lngLONG) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(lngLONG) & 0xffffu));
}

int32_t HIWORD(int32_t lngLONG) {
    return lngLONG >> 16; // arithmetic: a negative value gives a negative result
}

int32_t MAKELONG(int32_t low, int32_t high) {
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xffffu));
}

clsMessage::~clsMessage() {
    messageList.clear();
    childMessageList.clear();
}

std::shared_ptr<clsMessage> clsMessage::MessageClass(uint32_t lngDesthWnd) {
    const auto& table = hookedWindows();
    const auto it = table.find(lngDesthWnd);
    return it == table.end() ? nullptr : it->second;
}

bool clsMessage::addEntry(uint32_t w, MessageSubscriber* p, bool b, std::vector<SubscriberEntry>& list,
                          Mode mode) {
    for (const SubscriberEntry& e : list) {
        if (mode == Mode::Main ? e.hWnd != w : e.hWnd == w)
            return false;
    }
    list.push_back({p, w, b});
    return true;
}

bool clsMessage::removeEntries(uint32_t w, MessageSubscriber* p, std::vector<SubscriberEntry>& list,
                               Mode mode) {
    std::vector<SubscriberEntry> kept;
    for (const SubscriberEntry& e : list) {
        if (mode == Mode::Child ? e.hWnd != w : e.lngObjPtr != p)
            kept.push_back(e);
    }
    if (kept.size() == list.size())
        return false;
    list = std::move(kept);
    return true;
}

bool clsMessage::AddMessage(MessageSubscriber* objDest, uint32_t lngDesthWnd, bool booMessage) {
    if (!addEntry(lngDesthWnd, objDest, booMessage, messageList, Mode::Main))
        return false;
    if (messageList.size() == 1)
        hookWindow(lngDesthWnd);
    return true;
}

bool clsMessage::DeleteMessage(MessageSubscriber* objDest, uint32_t lngDesthWnd) {
    if (!removeEntries(lngDesthWnd, objDest, messageList, Mode::Main))
        return false;
    if (messageList.empty())
        unhookWindow(); // may release this dispatcher: nothing may follow
    return true;
}

bool clsMessage::AddChildMessage(MessageSubscriber* objDest, uint32_t lngDestChildhWnd, bool booMessage) {
    return addEntry(lngDestChildhWnd, objDest, booMessage, childMessageList, Mode::Child);
}

bool clsMessage::DeleteChildMessage(MessageSubscriber* objDest, uint32_t lngDestChildhWnd) {
    return removeEntries(lngDestChildhWnd, objDest, childMessageList, Mode::Child);
}

bool clsMessage::hookWindow(uint32_t w) {
    // Only a dispatcher owned by a shared pointer can be kept alive by the window.
    std::shared_ptr<clsMessage> self = weak_from_this().lock();
    if (w == 0 || !self)
        return false;
    auto& table = hookedWindows();
    if (table.count(w) && table[w] != self)
        return false; // the window has a dispatcher already
    m_hookedWindow = w;
    table[w] = std::move(self);
    return true;
}

bool clsMessage::unhookWindow() {
    if (m_hookedWindow == 0)
        return false;
    const uint32_t w = m_hookedWindow;
    m_hookedWindow = 0;
    auto& table = hookedWindows();
    const auto it = table.find(w);
    if (it == table.end() || it->second.get() != this)
        return false;
    // Released after the erase returns, so that the table is consistent when this object goes.
    std::shared_ptr<clsMessage> keep = std::move(it->second);
    table.erase(it);
    return true;
}

MessageSubscriber* clsMessage::findChildSubscriber(uint32_t child) const {
    for (const SubscriberEntry& e : childMessageList) {
        if (e.hWnd == child && e.booMessage)
            return e.lngObjPtr;
    }
    return nullptr;
}

int32_t clsMessage::CallBackWindow(WindowMessage& m, bool& booReturn) {
    booReturn = false;
    if (m_dispatching)
        return 0;
    m_dispatching = true;
    int32_t result = 0;
    // A subscriber that fails does not keep the message from the others.
    const auto call = [&](MessageSubscriber* s) {
        try {
            result = s->CallBackWindow(m.hWnd, m.uMsg, m.wParam, m.lParam, booReturn);
        } catch (...) {
        }
    };
    if (m.child != 0) {
        if (MessageSubscriber* s = findChildSubscriber(m.child))
            call(s);
    }
    // By index: a subscriber may unsubscribe (itself or another) while it is called.
    for (size_t i = 0; i < messageList.size(); ++i) {
        if (messageList[i].booMessage)
            call(messageList[i].lngObjPtr);
    }
    m_dispatching = false;
    return result;
}

bool messageWindowProc(WindowMessage& m, int32_t* result) {
    // Held for the call: a subscriber may unsubscribe the last entry and so unhook the window.
    const std::shared_ptr<clsMessage> dispatcher = clsMessage::MessageClass(m.hWnd);
    if (!dispatcher)
        return false;
    bool booReturn = false;
    const int32_t r = dispatcher->CallBackWindow(m, booReturn);
    if (booReturn && result)
        *result = r;
    return booReturn;
}
