#include "enterprise/common/por/in_memory_unit_factory.h"
#include "enterprise/common/por/view_unit_factory.h"

void GetPorViewUnitFactory(Por::Construction::UnitFactory** factory) { *factory = &Por::DefaultUnitFactory(); }
