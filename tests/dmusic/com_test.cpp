/*
 * Checks that CoCreateInstance makes a DirectMusic object only on a thread that has entered COM,
 * and that a wrong interface, class, context or an outer object each gets its own error code.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ComCreateInstance, MakesDirectMusicOnlyOnThreadsInCom)
{
    // Starts as a non-null value so that the check below shows a failed call clearing the output.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Entering again gives S_FALSE but still counts, which is why the test leaves COM twice at the
    // end.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    HRESULT onOtherThread = S_OK;
    std::thread(
        [&onOtherThread]
        {
            void* other = nullptr;
            onOtherThread =
                CoCreateInstance(CLSID_DirectMusic, nullptr, CLSCTX_INPROC, IID_IDirectMusic, &other);
        })
        .join();
    EXPECT_EQ(onOtherThread, CO_E_NOTINITIALIZED) << "COM is entered per thread";

    struct Case
    {
        const char* what;
        CLSID clsid;
        DWORD context;
        IID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"DirectMusic", CLSID_DirectMusic, CLSCTX_INPROC_SERVER, IID_IDirectMusic, S_OK},
        {"its IUnknown", CLSID_DirectMusic, CLSCTX_ALL, IID_IUnknown, S_OK},
        {"an interface it lacks", CLSID_DirectMusic, CLSCTX_INPROC, IID_IDirectMusicPort, E_NOINTERFACE},
        {"an unknown class", IID_IDirectMusic, CLSCTX_INPROC, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"out of process only", CLSID_DirectMusic, CLSCTX_LOCAL_SERVER, IID_IDirectMusic,
         REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases)
    {
        IUnknown* made = nullptr;
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, c.iid, reinterpret_cast<void**>(&made)),
                  c.expected)
            << c.what;
        EXPECT_EQ(made != nullptr, SUCCEEDED(c.expected)) << c.what;
        if (made)
        {
            // A count of zero shows that the caller held the only reference.
            EXPECT_EQ(made->Release(), 0u) << c.what;
        }
    }
    // This is not a real object, only a non-null pointer, so aggregation has to be refused before
    // anything is called on it.
    IUnknown* outer = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(CoCreateInstance(CLSID_DirectMusic, outer, CLSCTX_INPROC, IID_IDirectMusic, &object),
              CLASS_E_NOAGGREGATION);
    CoUninitialize();
    CoUninitialize();
}
