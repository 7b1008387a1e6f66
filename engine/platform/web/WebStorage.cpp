// The browser's player data: the data folder is mounted on the page's IndexedDB (see pre.js) and copied
// there after every write. Writes that come while a copy runs are gathered into one more copy after it.
#include <emscripten.h>

#include "engine/platform/Storage.h"

namespace engine {

void PlayerDataWritten() {
    EM_ASM({
        if (typeof IDBFS === 'undefined' || !Module.swarmshotSaveMounted) return;
        var s = Module.swarmshotSync || (Module.swarmshotSync = {busy : false, again : false});
        function run() {
            s.busy = true;
            s.again = false;
            FS.syncfs(false, function(err) {
                s.busy = false;
                if (err) console.warn('swarmshot: saving player data failed: ' + err);
                if (s.again) run();
                else if (Module.onPlayerDataSaved) Module.onPlayerDataSaved();
            });
        }
        if (s.busy) s.again = true;
        else run();
    });
}

}  // namespace engine
