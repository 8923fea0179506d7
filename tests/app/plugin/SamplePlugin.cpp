// The sample plug-in the tests load: it gives a caption and records each call of ShowDLLForm,
// which the tests read through SampleLastCall and SampleCallCount. Built in three variants:
// the whole plug-in, one without ShowDLLForm (SAMPLE_WITHOUT_FORM) and one without
// GetCaption (SAMPLE_WITHOUT_CAPTION).
#include <string>

#ifdef SAMPLE_WITHOUT_FORM
#define SAMPLE_CAPTION u"无窗口插件"
#else
#define SAMPLE_CAPTION u"示例插件"
#endif

namespace {
std::u16string lastCall;
int callCount = 0;
} // namespace

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef SAMPLE_WITHOUT_CAPTION
SAMPLE_EXPORT const char16_t *GetCaption(void *) { return SAMPLE_CAPTION; }
#endif

#ifndef SAMPLE_WITHOUT_FORM
// Records "caption|connection string" (and whether a host window came along).
SAMPLE_EXPORT void ShowDLLForm(void *appWindow, const char16_t *caption, const char16_t *connString)
{
    ++callCount;
    lastCall = std::u16string(appWindow ? u"" : u"(no window)") + caption + u"|" + connString;
}
#endif

SAMPLE_EXPORT const char16_t *SampleLastCall() { return lastCall.c_str(); }
SAMPLE_EXPORT int SampleCallCount() { return callCount; }
