/*
 * Forwards each key operation to the session's backend; with a null backend, registering fails and
 * unregistering does nothing.
 */
#include "platform/hot_key.h"

#include "platform/platform.h"

THotKey::THotKey(QObject* Parent) : QObject(Parent), FBackend(CreateHotKeyBackend(*this)) {}

THotKey::~THotKey() {
    Unregister();
}

bool THotKey::Register() {
    return FBackend && FBackend->Register();
}

void THotKey::Unregister() {
    if (FBackend) FBackend->Unregister();
}

bool THotKey::IsRegistered() const {
    return FBackend && FBackend->IsRegistered();
}
