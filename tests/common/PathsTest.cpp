/*
 * Tests path helpers and TSharedLibrary, a wrapper that loads a shared library, looks up symbols
 * and reports loader errors as text.
 */
#include "Paths.h"
#include "SharedLibrary.h"

#include <gtest/gtest.h>

TEST(Paths, FolderOfFileName) {
    // The folder keeps its trailing separator, and a name without any separator gives an empty
    // folder.
    EXPECT_EQ(FolderOfFileName("/p/q/fw.bin"), "/p/q/");
    EXPECT_EQ(FolderOfFileName("/p/q/"), "/p/q/");
    EXPECT_EQ(FolderOfFileName("/fw.bin"), "/");
    EXPECT_EQ(FolderOfFileName("fw.bin"), "");
    EXPECT_EQ(FolderOfFileName(""), "");
    EXPECT_EQ(DebugInfoMetadataFolder("/p/"), "/p/metadata/debug_info/");
}

TEST(Paths, SamePathIgnoresCaseAndSeparatorKind) {
    EXPECT_TRUE(SamePath("/Opt/Demo/prtqmk.so", "/opt/demo/PRTQMK.so"));
    EXPECT_TRUE(SamePath("C:\\p\\x.so", "c:/p/x.so"));
    // A doubled separator is not collapsed, so these paths differ.
    EXPECT_FALSE(SamePath("/opt/demo/a.so", "/opt/demo//a.so"));
}

TEST(SharedLibrary, LoadsBindsAndReportsLoaderErrors) {
    TSharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.Loaded()) << library.Error();
    // Function casts the looked-up symbol to the given signature, and calling libm's cos checks
    // the binding.
    auto* cosine = library.Function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.Symbol("no_such_export_here"), nullptr);
    // A failed lookup returns nullptr and leaves a message naming the symbol in Error.
    EXPECT_NE(library.Error().find("no_such_export_here"), std::string::npos);

    TSharedLibrary moved(std::move(library));
    EXPECT_TRUE(moved.Loaded());
    // The moved-from object no longer holds the library.
    EXPECT_FALSE(library.Loaded());

    TSharedLibrary missing;
    EXPECT_FALSE(missing.Load("/nonexistent/lib.so"));
    EXPECT_NE(missing.Error().find("/nonexistent/lib.so"), std::string::npos);
    // Symbol on an unloaded library returns nullptr.
    EXPECT_EQ(missing.Symbol("cos"), nullptr);
}
