/* The public header compiles as C, and its records keep their sizes there. */
#include "lexpool.h"

_Static_assert(sizeof(TTextSettings) == 176, "TTextSettings");
_Static_assert(offsetof(TConcSaveRec, MainSort) == 268, "TConcSaveRec");
_Static_assert(offsetof(TMutualInfoSettings, MaxPercent) == 15, "TMutualInfoSettings");

int lexpool_header_c_check(void);
int lexpool_header_c_check(void) {
  THorizons h = {1, 2};
  SETDEFAULTCOLLOCHORIZONS(h);
  return GETDEFAULTCOLLOCHORIZONS()->Right == 2 && GETTEXTSETTINGS() != NULL;
}
