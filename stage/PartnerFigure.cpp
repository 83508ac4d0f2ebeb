/*
 * Keeps one skeleton figure under a holder object, reusing it while its parent and name still fit
 * and otherwise making a new one from its layout template.
 */
#include "stage/PartnerFigure.h"

#include "engine/Animation.h"
#include "engine/Layouts.h"
#include "engine/Log.h"

namespace partner {

const char* FigureTemplate(int partner) {
  return partner == 1 ? "Spine/Character/Silver" : "Spine/Character/Corwin";
}

eng::Object* ShowFigure(eng::Weak<eng::Object>& figure, eng::Object* holder, int partner, const std::string& motion) {
  if (!holder) return nullptr;
  const std::string path = FigureTemplate(partner);
  // The part after the last slash, "Corwin" or "Silver", becomes the object's name; the next call
  // compares it to tell whose figure it holds.
  const std::string name = path.substr(path.rfind('/') + 1);
  eng::Object* f = figure.get();
  if (f && (f->Parent() != holder || f->Name() != name)) {
    f->SetActive(false);
    f->Destroy();
    f = nullptr;
  }
  if (!f) {
    f = eng::Layouts::Instantiate(path, holder);
    if (!f) {
      eng::LogOnce(eng::LogLevel::Error, "Partner figure " + path + " could not be made");
      figure = {};
      return nullptr;
    }
    f->SetName(name);
  }
  figure = f;
  f->SetActive(true);
  if (!motion.empty())
    if (auto* s = f->GetComponent<eng::SkeletonFigure>()) s->SetAnimation(0, motion, true);
  return f;
}

}  // namespace partner
