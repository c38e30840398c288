/*
 * The installed ModalHook is one global pointer, null until ScopedModalHook sets it through
 * ScopedOverride.
 */
#include "platform/window/modalhook.h"

namespace korvo::window {

namespace {
ModalHook* g_hook = nullptr;
}

ModalHook* InstalledModalHook() { return g_hook; }

ScopedModalHook::ScopedModalHook(ModalHook& hook) : ScopedOverride(g_hook, &hook) {}

}  // namespace korvo::window
