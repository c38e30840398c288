/*
 * Starts the one Qt application that every UI test shares, drawn offscreen, with the program's
 * title and icon, then runs all registered tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/application.h"
#include "platform/window/messagebox.h"
#include "res/mainframe.h"
#include "res/resource.h"
#include "res/strings.h"

// One application for all tests, without a screen.
int main(int argc, char** argv) {
    // Overwrite flag 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    korvo::window::Application application(argc, argv);
    korvo::window::SetAppTitle(korvo::res::LoadString(korvo::res::AFX_IDS_APP_TITLE));
    korvo::window::Application::SetIcon(korvo::res::AppIconXpm());
    return RUN_ALL_TESTS();
}
