#pragma once

// Every record that a server answer is read into, for code that handles them all
// (the request core's response family).
#include "records/APIError.h"
#include "records/AccountRecords.h"
#include "records/DocumentRecords.h"
#include "records/JSONValue.h"
#include "records/JsonReading.h"
#include "records/LibraryRecords.h"
#include "records/ParagraphRecords.h"
#include "records/TemplateRecords.h"
#include "records/TranscriptRecords.h"
