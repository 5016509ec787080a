/*
 * Loads the built library with dlopen and unloads it again, to check what its entry point does to
 * the process and to the stored preferences. Library ties loading and unloading to a scope, and
 * its destructor checks that the library has really gone. The fixture gives each test an empty
 * settings store in a temporary folder and gathers the diagnostic text. Settings, host data and
 * the sink belong to the test program, so they can be read after the unload.
 */
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>

#include <gmock/gmock.h>

#include "platform/hux/facility.h"
#include "platform/hux/text.h"
#include "platform/hux/util.h"
#include "platform/obe/transaction.h"
#include "platform/os/debugOutput.h"
#include "platform/os/settingsStore.h"

namespace {

using os::settings::Values;

const std::string kZoduKey = "System\\Preferences\\Zodu";

/// The library, loaded for as long as this lives.
class Library {
public:
    Library() : handle_(dlopen(path().c_str(), RTLD_NOW)) { EXPECT_TRUE(handle_) << dlerror(); }
    ~Library() {
        dlclose(handle_);
        // RTLD_NOLOAD gives a handle only if the library is still in memory, so null proves the
        // unload.
        EXPECT_FALSE(dlopen(path().c_str(), RTLD_NOW | RTLD_NOLOAD))
            << "pinned in memory: LD_DEBUG=bindings shows who binds to it, and cmake/Exports.cmake says what "
               "to hide";
    }

    // The signature is built from the arguments as passed, so their types must match the
    // function's own exactly.
    template <class Result = void, class... Arguments>
    Result call(const char* symbol, Arguments... arguments) const {
        return reinterpret_cast<Result (*)(Arguments...)>(dlsym(handle_, symbol))(arguments...);
    }

    bool attached() const { return call<bool>("qrx_is_attached"); }

private:
    static std::string path() { return HuxText::ToUtf8(HuxUtil::GetThisHuxDirectoryName()) + "/libqrx.so"; }

    void* handle_;
};

class Load : public testing::Test, os::DiagnosticSink {
protected:
    Load() {
        // mkdtemp fills in the XXXXXX within store_ itself, so the same string later names the
        // folder to remove.
        setenv("XDG_CONFIG_HOME", mkdtemp(store_.data()), /*overwrite=*/true);
        os::set_diagnostic_sink(this);
    }
    ~Load() override {
        os::set_diagnostic_sink(nullptr);
        HuxUtil::SetHostInfo({});
        std::filesystem::remove_all(store_);
    }

    static void store(const Values& values) {
        os::settings::create_key("System\\Preferences");
        for (const auto& [name, text] : values) os::settings::write_value(kZoduKey, name, text);
    }
    static Values stored() { return os::settings::read_key(kZoduKey).value_or(Values()); }

    std::wstring output_;

private:
    void debug_text(std::wstring_view text) override { output_ += text; }
    // No test here expects an alert, so one that appears fails the test.
    void alert(std::wstring_view) override { ADD_FAILURE(); }

    std::string store_ = testing::TempDir() + "qrxStoreXXXXXX";
};

TEST_F(Load, RunsTheEntryPointAtEveryLoadAndUnload) {
    for (int round = 0; round < 2; ++round) {
        {
            const Library library;
            EXPECT_TRUE(library.attached());
            EXPECT_EQ(output_, L"Qr-Tlv.dll Initializing\n");
            EXPECT_EQ(Hux::ResultText(0xE0120147), L"The modelling operation failed.");
        }
        // Takes the text and empties output_, so that the second round starts clean. That round
        // shows that the entry point runs anew after a real unload.
        EXPECT_EQ(std::exchange(output_, {}), L"Qr-Tlv.dll Initializing\nQr-Tlv.dll Terminating\n");
        EXPECT_EQ(Hux::ResultText(0xE0120147), L"");
    }
    EXPECT_EQ(stored(), (Values{{"Dump-Zodu-Debug", "0"},
                                {"Do-Botherware", "1"},
                                {"Persist-Deltas", "0"},
                                {"Lop-Tolerant-Hot", "0"},
                                {"Res-Near-Tangent", "0.0175"}}));
}

TEST_F(Load, LeavesNothingOfASessionWithTheHost) {
    for (int round = 0; round < 2; ++round) {
        {
            const Library library;
            // C++ functions are found by their mangled names, so a changed parameter list needs a
            // changed string here.
            library.call("_ZN3qrx13start_modelerEb", true);
            library.call("_Z15ObeGeInitializev");
            library.call("_ZN3qrx12stop_modelerEv");
        }
        // Ends a transaction with the library gone. Anything it had left registered with the host
        // would now be called in unloaded code.
        EXPECT_TRUE(ObeTxnScope(nullptr).End().IsOk());
    }
}

TEST_F(Load, ReadsPreferencesUpToTheFirstBadValue) {
    store({{"Dump-Zodu-Debug", "3"},
           {"Do-Botherware", "5"},
           {"Persist-Deltas", "bad"},
           {"Lop-Tolerant-Hot", "1"},
           {"Use-Multithreaded-VEK", "0"}});
    // A temporary, so the library loads and unloads within this line.
    Library();
    // The values before the bad one are kept. The bad one and those read after it fall back to
    // their defaults, which turns Lop-Tolerant-Hot from 1 to 0 and Use-Multithreaded-VEK from 0 to
    // 1.
    EXPECT_EQ(stored(), (Values{{"Dump-Zodu-Debug", "3"},
                                {"Do-Botherware", "5"},
                                {"Persist-Deltas", "0"},
                                {"Lop-Tolerant-Hot", "0"},
                                {"Res-Near-Tangent", "0.0175"},
                                {"Use-Multithreaded-VEK", "1"}}));
}

TEST_F(Load, FailsWithoutItsResourceModuleAndLeavesThePreferences) {
    const Values values{{"Do-Botherware", "5"}};
    store(values);
    HuxUtil::SetHostInfo({.resource_folder = L"/nonexistent"});
    EXPECT_FALSE(Library().attached());
    EXPECT_THAT(HuxText::ToUtf8(output_), testing::HasSubstr("QRRes not loaded"));
    // A load that fails must not write the defaults either.
    EXPECT_EQ(stored(), values);
}

}  // namespace
