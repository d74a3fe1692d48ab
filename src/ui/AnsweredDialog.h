#pragma once
// The seam of the dialogs that tests answer instead of showing: the open-file, font and
// colour dialogs. When an answerer is set it gives the user's answer (nothing for Cancel)
// and no window is shown; otherwise the real dialog asks.

#include <functional>
#include <optional>
#include <utility>

template <typename Dialog, typename Answer>
class AnsweredDialog {
public:
    using Answerer = std::function<std::optional<Answer>(const Dialog& dialog)>;
    // An empty answerer shows the real dialogs again.
    static void SetAnswerer(Answerer answerer) { TheAnswerer() = std::move(answerer); }

protected:
    // The answerer's answer, or what showReal gets from the real dialog.
    template <typename ShowReal>
    std::optional<Answer> Ask(ShowReal showReal) const {
        if (TheAnswerer()) return TheAnswerer()(static_cast<const Dialog&>(*this));
        return showReal();
    }

private:
    static Answerer& TheAnswerer() {
        static Answerer answerer;
        return answerer;
    }
};
