// The research record's field tables. They stand apart from the research
// module: the resource builder, which writes the start records of
// "racetech.tec" before the model can build, links them too.
#include "source/game/tech/techformat.h"

static const FieldDesc_t _researchFieldEntryFields[] = {
    FT_INT(ResearchFieldEntry_t, level, 0),
    FT_INT(ResearchFieldEntry_t, reserved, 2),
    FT_INT(ResearchFieldEntry_t, points, 4),
};
const FieldTable_t GResearchFieldEntryTable = FT_TABLE(ResearchFieldEntry_t, "ResearchFieldEntry_t",
                                                       RESEARCH_FIELD_ENTRY_FILE_SIZE, _researchFieldEntryFields);

static const FieldDesc_t _researchRecordFields[] = {
    FT_INT(ResearchRecord_t, raceId, 0),
    FT_INT(ResearchRecord_t, reserved, 2),
    FT_RECORD(ResearchRecord_t, fields, 4, GResearchFieldEntryTable),
    FT_INTS(ResearchRecord_t, structures, 60),
};
const FieldTable_t GResearchRecordTable =
    FT_TABLE(ResearchRecord_t, "ResearchRecord_t", RESEARCH_RECORD_FILE_SIZE, _researchRecordFields);
