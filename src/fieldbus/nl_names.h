#pragma once
// The fieldbus library's function names, in binding order: the one list from which the NlApi
// table, its index enum, the name strings, the types of the typed calls and the simulator's stubs
// are generated. Each line is one entry of the table: CALLED(name, type) for a function that the
// module calls, with its type from nl_functions.h, BOUND(name) for one that is only bound.
// Letter case is exact: the library exports these names as written.

#include <cstddef>

#define NL_FUNCTION_LIST(BOUND, CALLED) \
    CALLED(NLGateRead, NlGateValueFunction) \
    CALLED(NLGateWrite, NlGateValueFunction) \
    BOUND(NLGateFastWrite) \
    CALLED(NLGateReadOnNet, NlGateValueFunction) \
    CALLED(NLGateMark, NlGateMarkFunction) \
    BOUND(NLGateMarkExtended) \
    BOUND(NLGateUnmark) \
    BOUND(NLGateSeek) \
    BOUND(NLGateSNVTTYpe) \
    BOUND(NLGateMarkAll) \
    BOUND(NLGateMarkAllExtended) \
    BOUND(NLGateUnmarkAll) \
    CALLED(NLBacktaskLaunch, NlBacktaskLaunchFunction) \
    CALLED(NLBacktaskStop, NlBacktaskStopFunction) \
    BOUND(NLBacktaskFreeze) \
    BOUND(NLBacktaskRestart) \
    BOUND(NLGateCallbackAssign) \
    BOUND(NLMsgCallbackGenAssign) \
    BOUND(NLMsgCallbackAssign) \
    BOUND(NLGateCallbackFree) \
    BOUND(NLMsgCallbackGenFree) \
    BOUND(NLMsgCallbackFree) \
    CALLED(NLCallbackInstFree, NlCallbackInstFreeFunction) \
    BOUND(NLGateIsAModule) \
    BOUND(NLGatesRefreshBinded) \
    CALLED(NLConfigLoad, NlConfigLoadFunction) \
    CALLED(NLConfigUnload, NlConfigUnloadFunction) \
    BOUND(NLProtocolAttachPC) \
    CALLED(NLDrvOpen, NlDrvOpenFunction) \
    CALLED(NLDrvClose, NlDrvCloseFunction) \
    BOUND(NLProtocolReadParams) \
    BOUND(NLProtocolChangeParams) \
    BOUND(NLMsgSendSN) \
    BOUND(NLMsgSendGroup) \
    BOUND(NLMsgSendBC) \
    BOUND(NLMsgSendNID) \
    BOUND(NLMsgSendModule) \
    BOUND(NLMsgSendLocal) \
    BOUND(NLMsgReceive) \
    BOUND(NLMsgGetSource) \
    BOUND(NLMsgGetNextResponse) \
    BOUND(NLMsgSendResponse) \
    BOUND(NLMsgFree) \
    BOUND(NLDomainUpdate) \
    BOUND(NLDomainQuery) \
    CALLED(NLIsDrvOpened, NlQueryFunction) \
    CALLED(NLIsConfigLoaded, NlQueryFunction) \
    CALLED(NLIsBacktaskLaunched, NlQueryFunction) \
    BOUND(NLMultiChannelIsOpened) \
    BOUND(NLMultiChannelOpenOne) \
    BOUND(NLMultiChannelOpenAll) \
    BOUND(NLMultiChannelCloseOne) \
    BOUND(NLMultiChannelCloseAll) \
    BOUND(NLMultiChannelAttachOne) \
    BOUND(NLMultiChannelAttachAll) \
    BOUND(NLMultiChannelSelectExpChannel) \
    BOUND(NLMultiChannelGetNumber) \
    BOUND(NLMultiChannelGetDrvName) \
    BOUND(NLMultiChannelGetGateChannel) \
    BOUND(NLMultiChannelReadParams) \
    BOUND(NLMultiChannelChangeParams) \
    BOUND(NLMultiChannelGetNonGroupTimer) \
    BOUND(NLMultiChannelSetNonGroupTimer) \
    BOUND(NLLogoAffiche) \
    CALLED(NLInitMemory, NlInitMemoryFunction) \
    CALLED(NLInitMemoryInternal, NlInitMemoryInternalFunction) \
    CALLED(NLFreeMemory, NlFreeMemoryFunction) \
    BOUND(NLSetTimeoutLon) \
    BOUND(NLGetTimeoutLon) \
    BOUND(NLGetByNeuronId) \
    BOUND(NLGateNeuronId) \
    BOUND(NLGetModuleNvs) \
    BOUND(NLGetModuleNvRank) \
    BOUND(NLConfigInfo) \
    BOUND(NLGetFirstRanks) \
    BOUND(NLGateReadVariant) \
    BOUND(NLGateReadOnNetVariant) \
    BOUND(NLGateWriteVariant) \
    BOUND(NLGateFastWriteVariant) \
    CALLED(NLDoConvert, NlDoConvertFunction) \
    BOUND(NLGetModuleOfNv) \
    BOUND(NLGateIsMarked) \
    BOUND(NLGateIsBound) \
    BOUND(NLGateLength) \
    BOUND(NLOptimizeNodesReadings) \
    BOUND(NLLimits) \
    BOUND(NLStopWriteOnError) \
    BOUND(NLVersion) \
    BOUND(NLSetSuperFetchCodes) \
    BOUND(NLSendSuperFetch) \
    BOUND(NLGateGetValue) \
    BOUND(NLGateGetVariantValue) \
    BOUND(NLGateGetAddress) \
    BOUND(NLGateSetWriteBroadcast) \
    BOUND(NLGateSetWriteGroup) \
    BOUND(NLGateGetSelector) \
    BOUND(NLOptimizeNodesReadingsOnSubnet) \
    BOUND(NLSetSuperFetchWithHeader) \
    BOUND(NLGateGetNvIndex) \
    BOUND(NLMsgSendSN_RTFAR) \
    BOUND(NLMsgSendNID_RTFAR) \
    BOUND(NLGateNodeFromAddress) \
    BOUND(NLGatePid) \
    BOUND(NLGateDescription) \
    BOUND(NLSetSleepTimeOnRequest) \
    BOUND(NLGateMarkExtended2) \
    BOUND(NLGateCallbackAssignWithTag) \
    BOUND(NLGateCallbackTag) \
    BOUND(NLGateReceiveBinding) \
    BOUND(NLAutoTestBadNodesSettings) \
    BOUND(NLModuleInError) \
    BOUND(NLSupportMultiAddress) \
    BOUND(NLUnlock) \
    BOUND(NLLock) \
    BOUND(NLSetCapacity) \
    BOUND(NLSendImplicitSuperfetch) \
    BOUND(NLSetTimeoutDBRead) \
    BOUND(NLGetTimeoutDBRead) \
    BOUND(NLSetTimeoutDBWrite) \
    BOUND(NLGetTimeoutDBWrite) \
    BOUND(NLSetTimeoutAccess) \
    BOUND(NLGetTimeoutAccess) \
    BOUND(NLSetTimeoutCallback) \
    BOUND(NLGetTimeoutCallback)

#define NL_IGNORE_BOUND(name)
#define NL_IGNORE_CALLED(name, type)

namespace media {

enum class NlFunction : std::size_t {
#define NL_ENUM_BOUND(name) name,
#define NL_ENUM_CALLED(name, type) name,
    NL_FUNCTION_LIST(NL_ENUM_BOUND, NL_ENUM_CALLED)
#undef NL_ENUM_BOUND
#undef NL_ENUM_CALLED
};

// Each entry adds one to the count.
#define NL_COUNT_BOUND(name) +1         // NOLINT(bugprone-macro-parentheses)
#define NL_COUNT_CALLED(name, type) +1  // NOLINT(bugprone-macro-parentheses)
constexpr std::size_t nl_function_count = 0 NL_FUNCTION_LIST(NL_COUNT_BOUND, NL_COUNT_CALLED);
#undef NL_COUNT_BOUND
#undef NL_COUNT_CALLED
static_assert(nl_function_count == 124, "the library's name table has 124 names");

extern const char* const nl_function_names[nl_function_count];

// The library's file, as the loader loads it and the log names it.
inline constexpr char nl_library_file_name[] = "NL210_32.DLL";

// Each name as a text of its own, for the log's texts that name a function.
namespace nl_name {
#define NL_TEXT_BOUND(name) inline constexpr char name[] = #name;
#define NL_TEXT_CALLED(name, type) inline constexpr char name[] = #name;
NL_FUNCTION_LIST(NL_TEXT_BOUND, NL_TEXT_CALLED)
#undef NL_TEXT_BOUND
#undef NL_TEXT_CALLED
}  // namespace nl_name

}  // namespace media
