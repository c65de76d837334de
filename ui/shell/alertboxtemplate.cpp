/*
 * Supplies the text of the fallback alert layout. Three variant elements guard the check box and
 * buttons 2 and 3, while button1 stands outside them and so is part of each alert built from it.
 */
#include "ui/shell/alertboxtemplate.h"

// A namespace-level const has internal linkage unless an extern declaration comes first, so the
// header above must stay included.
const char* const kAlertBoxTemplate = R"(<template name="AlertBox" attach="all">
  <rowcol style="vertical|equalsize" spacing="2,2,0,10">
    <rowcol style="horizontal" spacing="0,0,10,0">
      <view name="icon" size="0,0,50,50"/>
      <rowcol style="vertical" spacing="0,0,0,10">
        <view name="message" size="0,0,180,50"/>
        <variant condition="hasNotAgainOption">
          <checkbox name="notAgain" size="0,0,180,20"/>
        </variant>
      </rowcol>
    </rowcol>
    <align style="hcenter|resizeToChild">
      <rowcol style="horizontal" spacing="0,0,5,0">
        <button name="button1" style="default" size="0,0,scheme.buttonwidth,scheme.buttonheight" attach="left"/>
        <variant condition="hasButton2">
          <button name="button2" style="default" size="0,0,scheme.buttonwidth,scheme.buttonheight" attach="left"/>
        </variant>
        <variant condition="hasButton3">
          <button name="button3" style="default" size="0,0,scheme.buttonwidth,scheme.buttonheight" attach="left"/>
        </variant>
      </rowcol>
    </align>
  </rowcol>
</template>
)";
