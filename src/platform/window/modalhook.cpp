#include "platform/window/modalhook.h"

namespace korvo::window {

namespace {
ModalHook* g_hook = nullptr;
}

ModalHook* InstalledModalHook() { return g_hook; }

ScopedModalHook::ScopedModalHook(ModalHook& hook) : previous_(g_hook) { g_hook = &hook; }
ScopedModalHook::~ScopedModalHook() { g_hook = previous_; }

}  // namespace korvo::window
