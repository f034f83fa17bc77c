#include "QVCommon/QVCommon/QVGameStateLinks.h"

sQVGameStateLinks& QVGameStateLinks()
{
    static sQVGameStateLinks links;
    return links;
}
