// The numbers of the registry scripts; shared with the resource compiler.
#pragma once

#define IDR_APPLICATION 101
#define IDR_LIVE_BMD 106
#define IDR_LIVE_DS 107
#define IDR_LIVE_AJA 109
#define IDR_LIVE_BMDS 110
#define IDR_RENDERER_BMD 113
#define IDR_RENDERER_AJA 114
