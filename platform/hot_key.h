// The program's global hot key, Ctrl+F2: pressed anywhere on the desktop, it
// reaches this object while it is registered, whatever window has the focus.
// The window code sees only this class; the session's backend behind it is
// chosen at run time (CreateHotKeyBackend).
#pragma once

#include <QObject>

#include <memory>

class THotKey;

// What a session's global key grab does for THotKey: its Register, Unregister
// and IsRegistered, and emitting the owner's Activated on a press.
class THotKeyBackend {
public:
    virtual ~THotKeyBackend() = default;
    virtual bool Register() = 0;
    virtual void Unregister() = 0;
    virtual bool IsRegistered() const = 0;
};

class THotKey : public QObject {
    Q_OBJECT

public:
    explicit THotKey(QObject* Parent = nullptr);
    ~THotKey() override; // unregisters

    // Takes Ctrl+F2 for this program, also with NumLock and CapsLock on. False
    // when another program holds the key (or there is no desktop to take it
    // from); nothing is taken then. True at once when already registered.
    bool Register();
    // Gives the key back; nothing happens when it is not registered.
    void Unregister();
    bool IsRegistered() const;

signals:
    // Ctrl+F2 was pressed while registered.
    void Activated();

private:
    std::unique_ptr<THotKeyBackend> FBackend; // null: no global keys here
};
