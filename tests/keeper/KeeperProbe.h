// Reaches the keeper component's private routines, setup and panel fields for the tests.
#pragma once

#include "keeper/SavedAvoidStripped.h"

struct SavedAvoidStrippedProbe {
    using Saved = SavedAvoidStripped<Runtime::Object>;
    // TV gives a task that a test can await, and so see its failure; TV2 gives nothing to await.
    static Tasks::Task<> TV() { return Saved::TV<Runtime::Object, Runtime::Object>(); }
    static Tasks::FireAndForget TV2() { return Saved::TV2<Runtime::Object, Runtime::Object>(); }
    static void InitGUI(Saved& saved) { saved.InitGUI(); }
    // The style pointers are borrowed: null before the setup, and not to be kept past another
    // setup, which puts new styles in place.
    static const Gui::Style* TextStyle(const Saved& saved) { return saved.gmTxtstyle.get(); }
    static const Gui::Style* ButtonStyle(const Saved& saved) { return saved.gmBtnstyle.get(); }
    static const Gui::Style* LabelStyle(const Saved& saved) { return saved.gmLabletyle.get(); }
    static const Gui::Rect& Rect(const Saved& saved) { return saved.gmRect; }
};
