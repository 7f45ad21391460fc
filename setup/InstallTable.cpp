/*
 * Lists the files of an installation with the group each belongs to, and the check boxes that
 * stand for the groups.
 */
#include "setup/InstallTable.h"

namespace quill::setup {

// The rows of a group are not all adjacent: kGroupController has the first four and then several
// of the text files. Finding a group's files therefore means testing every row. QDECK.INI is the
// only file of kGroupDefaults and TORVIK.DOC the only one of kGroupDocs, so those choices cover a
// single file each.
const std::array<TInstallEntry, kInstallCount> kInstallTable = {{
    {"libquill_user.so", kGroupController},  // the window-message library the Controller loads
    {"liblexpool.so", kGroupController},
    {"QDECK.EXE", kGroupController},
    {"QDECK.HLP", kGroupController},
    {"QDECK.INI", kGroupDefaults},
    {"TALLYREX.EXE", kGroupTallyrex},
    {"LINESCAN.EXE", kGroupLinescan},
    {"SALIENTA.EXE", kGroupSalienta},
    {"CLEAVON.EXE", kGroupUtilities},
    {"RECASTR.EXE", kGroupUtilities},
    {"GLANCER.EXE", kGroupUtilities},
    {"VARNEL.STP", kGroupSamples},
    {"VARNEL.COD", kGroupSamples},
    {"LSNOTES.TXT", kGroupSamples},
    {"TOLMER.TXT", kGroupSamples},
    {"BUYFORM.TXT", kGroupController},
    {"README.TXT", kGroupController},
    {"SAYINGS.TXT", kGroupController},
    {"PRAVIK1.TXT", kGroupController},
    {"PRAVIK2.TXT", kGroupController},
    {"QUANDRA.TXT", kGroupSamples},
    {"BRISEL.TXT", kGroupSamples},
    {"LANGINFO.TXT", kGroupController},
    {"TORVIK.DOC", kGroupDocs},
    {"KORVA.TAG", kGroupSamples},
    {"HALVOR.TAG", kGroupSamples},
    {"PELDORA.TAG", kGroupSamples},
}};

// Each row gives a control name, a caption and a short description.
const std::array<TGroupCheck, kGroupCount> kGroupChecks = {{
    {"ControllerCheck", "Controller", "qdeck.exe"},
    {"LinescanCheck", "Linescan", "program + help file"},
    {"SalientaCheck", "Salienta", "program + help file"},
    {"TallyrexCheck", "Tallyrex", "program + help file"},
    {"IniCheck", "Defaults", "qdeck.ini file"},
    {"UtilitiesCheck", "Utilities", "Twinliner, Relabeller, Cleavon, Recaster, Glancer"},
    {"SampleCheck", "Samples", "small sample stop list, tag files, etc."},
    {"DocCheck", "Docs", "manual, etc."},
}};

}  // namespace quill::setup
